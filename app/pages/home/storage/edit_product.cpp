/*
 * Edits one product in a scrolling form between an app bar and a save bar. The load helper obtains
 * the product and calls back into the page: showProduct creates the holder of the values and a
 * form bound to it, and dropForm removes both, so value_ and form_ are set and cleared together.
 * Changes in the holder lead to setState, and build brings the widgets in line with the current
 * state. Saving goes through saveRecord, after which committed deletes photos that fell out of
 * use. Code resuming after a wait checks that the page, and where needed the holder, is still
 * there.
 */
#include "pages/home/storage/edit_product.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/home/storage/exp_date_dialog.h"
#include "pages/home/storage/loading_bars.h"
#include "pages/home/storage/photos_edit.h"
#include "pages/home/storage/product_form.h"
#include "pages/home/storage/storage_page.h"
#include "pages/orders/orders_page.h"
#include "routing/leave_page.h"
#include "services/geo/geo_coding_service.h"
#include "services/store_service.h"
#include "services/upload_file_stream.h"
#include "shared/bar_icon_button.h"
#include "shared/duration_picker.h"
#include "shared/forms/edit_conflict_dialog.h"
#include "shared/forms/form.h"
#include "shared/forms/record_body.h"
#include "shared/forms/record_save_bar.h"
#include "shared/home/home_builder.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kProductBarHeight = 56;
constexpr int kProductBarButton = 44;
constexpr std::chrono::milliseconds kProductSavedBannerDelay{200};
// The last day the expiry picker offers: 99999999999999 ms after the epoch.
const QDate kLastExpiryDay(5138, 11, 16);

BarIconButton* productBarButton(const QString& objectName, QWidget* parent, int iconSize = 24) {
    auto* button = new BarIconButton(kProductBarButton, iconSize, parent);
    button->setObjectName(objectName);
    return button;
}

// Converted to local time before the date is taken, or the day could be wrong near midnight: 23:00
// UTC on the 4th is already the 5th at UTC+2.
QDate dayOf(const engine::DateTime& dateTime) {
    return dateTime.toLocal().toQDateTime().date();
}

}  // namespace

// The callbacks given to load_ look at the members when they are called. None may run while load_
// is being constructed, because value_, form_ and the widgets are initialised after it.
EditProductState::EditProductState(RouterState state, QWidget* parent)
    : EditProductStateBase(parent),
      state_(std::move(state)),
      load_({.page = this,
             .holder = [this] { return value_; },
             .drop = [this] { dropForm(); },
             .loading = [this] { showLoading(); },
             .show = [this](const Product& product) { showProduct(product); },
             .changed = [this] { setState(); },
             .followsDeletion = true}) {
    setObjectName(QStringLiteral("EditProduct"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeAppBar());
    gone_ = recordGoneNotice(QStringLiteral("productGoneNotice"), this);
    column->addWidget(gone_);
    error_ = recordLoadError(QStringLiteral("productLoadError"), this);
    column->addWidget(error_, 1);
    scroll_ = recordFormScroll(QStringLiteral("productScroll"), this);
    column->addWidget(scroll_, 1);
    saveBar_ = new RecordSaveBar(this);
    connect(saveBar_, &RecordSaveBar::saveRequested, this, &EditProductState::_save);
    column->addWidget(saveBar_);
    // These last calls touch the scroll area and the bar's buttons, so they have to follow the
    // creation of both.
    showLoading();
    translate();
    applyLook();
}

EditProductState::~EditProductState() {
    // Covers destruction without a dispose. After a dispose it finds no pending uploads and starts
    // no second cleanup. The form can still be asked here, since child widgets are deleted later,
    // by the base destructor.
    leave();
}

QWidget* EditProductState::makeAppBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(kProductBarHeight);
    leading_ = productBarButton(QStringLiteral("productLeading"), bar, 35);
    // Hands the holder's current value back to the page below, or an invalid QVariant when no
    // product was obtained.
    connect(leading_, &QToolButton::clicked, this,
            [this] { leavePage(this, value_ ? QVariant::fromValue(value_->value()) : QVariant()); });
    title_ = new QLabel(bar);
    title_->setObjectName(QStringLiteral("productTitle"));
    title_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    newRequest_ = productBarButton(QStringLiteral("productNewRequest"), bar);
    connect(newRequest_, &QToolButton::clicked, this, [this] {
        engine::detach(OrdersPage::go2Request(MyBuildContext(this), {.prod = initProd(), .push = true}));
    });
    delete_ = productBarButton(QStringLiteral("productDelete"), bar);
    // The prompt and its outcome are said in toasts; a deleted product's editor is closed there.
    connect(delete_, &QToolButton::clicked, this, [this] {
        // Before a product is there the click does nothing.
        if (const std::optional<Product> current = prod())
            engine::detach(StoragePage::ask2DeleteProduct(MyBuildContext(this), *current));
    });
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    row->addWidget(leading_);
    row->addWidget(title_, 1);
    row->addWidget(newRequest_);
    row->addWidget(delete_);
    return bar;
}

std::optional<Product> EditProductState::initProd() const {
    // The exact type is compared because value<Product>() would turn an extra of another type, or
    // none, into a default product instead of reporting its absence.
    if (state_.extra.metaType() == QMetaType::fromType<Product>()) return state_.extra.value<Product>();
    return std::nullopt;
}

std::optional<Product> EditProductState::prod() const {
    if (!value_) return std::nullopt;
    return value_->value();
}

bool EditProductState::enabled() const {
    // Asked anew on each call instead of being stored, so save() and the pickers check the role
    // themselves and do not rely on what the form last showed.
    return MyBuildContext::manager();
}

QHash<QString, ClientUnitField*> EditProductState::unitControllers() const {
    return form_ ? form_->unitControllers() : QHash<QString, ClientUnitField*>();
}

void EditProductState::initState() {
    EditProductStateBase::initState();
    run(loader());
}

void EditProductState::routeChanged(RouterState state) {
    // Stored first, because initProd() and loader() read the route from state_.
    state_ = std::move(state);
    // The desktop's list hands the open editor another product.
    if (load_.handsOver(initProd())) {
        // Has to come before the new load: it cleans up under the old product's id and uploads,
        // which are lost once the form is replaced.
        leave();
        run(loader());
    }
    setState();
}

QCoro::Task<> EditProductState::loader() {
    return load_.obtain({
        .known = initProd(),
        .id = state_.pathParameters.value(QStringLiteral("prodId")),
        .read = [](const QString& id) { return StoreService::getProductById(id); },
        // A link to a product that is not stored opens a new one under that id.
        .create = [this](const QString& id) { return newProduct(id); },
    });
}

// The id is taken by value, since the coroutine suspends for the currency and a reference to the
// caller's string might not survive that.
QCoro::Task<Product> EditProductState::newProduct(QString id) {
    auto asking = GeoCodingService::ipCurrency();
    const QString ipCurrency = co_await std::move(asking);
    Product product = Product::empty(ipCurrency, id);
    // A store without a currency of its own takes the one of the place.
    if (product.currency.isEmpty()) product.currency = ipCurrency;
    co_return product;
}

void EditProductState::showLoading() {
    // Leaves a form or bars already shown in place; QScrollArea::setWidget would delete the widget
    // it holds.
    if (form_ || scroll_->widget()) return;
    scroll_->setWidget(new LoadingBars);
}

// Overwrites value_ and form_ without deleting what they pointed to, so an earlier pair has to go
// through dropForm first.
void EditProductState::showProduct(const Product& product) {
    // takeWidget gives ownership back, so the loading bars have to be deleted here.
    if (QWidget* placeholder = scroll_->takeWidget()) placeholder->deleteLater();
    value_ = new RecordHolder<Product>(product, ProductForm::fields(), this);
    value_->mergeAtSave(ProductForm::mergedAtSave());
    connect(value_, &RecordNotifier::changed, this, [this] { setState(); });
    form_ = new ProductForm(value_);
    connect(form_, &ProductForm::expirationDateTapped, this, [this] { run(_pickExpDate()); });
    connect(form_, &ProductForm::expirationDurationTapped, this, [this] { run(pickExpDuration()); });
    scroll_->setWidget(form_);
    form_->refresh(enabled());
    // Followed only now that value_ is set, so that a change arriving from the stream finds a
    // holder to go to.
    watchProduct(product.id);
    setState();
}

void EditProductState::dropForm() {
    // The set belongs to the uploads of the form being dropped; the next form starts with its own.
    deletedUploads_.clear();
    if (QWidget* shown = scroll_->takeWidget()) shown->deleteLater();
    // Cleared at once although the deletion is deferred, so code running in between sees no form.
    // The form is queued for deletion ahead of the holder it was built on.
    form_ = nullptr;
    if (value_) {
        value_->deleteLater();
        value_ = nullptr;
    }
}

void EditProductState::watchProduct(const QString& productId) {
    // Saves elsewhere and requests done reach the fields the user left alone.
    load_.follow(StoreService::productStream(productId));
}

QCoro::Task<> EditProductState::_pickExpDate() {
    if (!value_ || !enabled()) co_return;
    // Two guards for the time the dialog is open: self notices that the page was destroyed, holder
    // that the page turned to another product.
    QPointer<EditProductState> self(this);
    QPointer<RecordNotifier> holder(value_);
    const std::optional<engine::DateTime> current = value_->value().expirationDate;
    const QDate today = QDate::currentDate();
    auto picking =
        ExpDateDialog::pick(MyBuildContext(this), current ? dayOf(*current) : today, today, kLastExpiryDay);
    const std::optional<QDate> day = co_await std::move(picking);
    // A cancelled dialog gives no day. Comparing the holder with value_ keeps a day picked for one
    // product from being written into the next.
    if (!self || !day || !holder || holder != value_) co_return;
    // Midnight in local time, the counterpart of dayOf, so reopening the picker shows the same
    // day.
    const engine::DateTime midnight = engine::DateTime::local(day->year(), day->month(), day->day());
    value_->update(
        [midnight](const Product& product) { return product.copyWith({.expirationDate = midnight}); });
}

QCoro::Task<> EditProductState::pickExpDuration() {
    if (!value_ || !enabled()) co_return;
    QPointer<EditProductState> self(this);
    QPointer<RecordNotifier> holder(value_);
    auto picking = showDurationPicker(this, MyString::tr(QStringLiteral("Expiration Duration")),
                                      value_->value().expirationDuration);
    const std::optional<std::chrono::microseconds> chosen = co_await std::move(picking);
    // Tests whether a duration was given, not its value, so a chosen duration of zero is still
    // written.
    if (!self || !chosen || !holder || holder != value_) co_return;
    value_->update(
        [&chosen](const Product& product) { return product.copyWith({.expirationDuration = *chosen}); });
}

QCoro::Task<bool> EditProductState::save() {
    // The order matters: value_ is tested before it is asked whether the product is gone. Past
    // this line form_ can be used too, as both are set together.
    if (saveState_.busy() || !value_ || !enabled() || value_->gone()) co_return false;
    if (!form_->form()->validate()) {
        CustomBanner::show(this, MyString::tr(QStringLiteral("Please fill in all required fields")),
                           ToastificationType::warning);
        co_return false;
    }
    QPointer<EditProductState> self(this);
    // The callbacks hold the guarded pointer instead of the page, because the page may be
    // destroyed while the write is running.
    auto saving = saveRecord<Product>({
        .page = this,
        .state = saveState_,
        .holder = [self] { return self ? self->value_ : nullptr; },
        .changed =
            [self] {
                if (self) self->setState();
            },
        .write = {},
        .committed =
            [self](const Product& before, const Product& stored) {
                if (self) self->committed(before, stored);
            },
        // A photo uploading goes into the product saved.
        .ready = [uploads = form_->photos()->uploading()] { return uploads.passed(); },
        // A new product's first save takes the creation time from the server's
        // clock; a stored one's lots merge with what was taken from them meanwhile.
        .writeMerged =
            [self](const Product& product) {
                // The lots as they were when loaded are the base for telling what was taken from
                // them elsewhere. When the page is gone, the product's own lots stand in for them.
                const QList<Price> opened =
                    self && self->value_ ? self->value_->loaded().purchasePrices : product.purchasePrices;
                return writeMerged(self, product, opened);
            },
    });
    keptLots_.clear();
    const bool written = co_await std::move(saving);
    // When the page is gone the caller still learns the outcome, but no member is touched.
    if (!self || !written) co_return written;
    // Read into a plain bool now, since another save started during the delay would clear the
    // list.
    const bool keptRemovedLots = !keptLots_.isEmpty();
    // With the page as its context the timer is dropped if the page is destroyed within the 200
    // ms, so the captured this stays valid when it fires.
    QTimer::singleShot(kProductSavedBannerDelay, this, [this, keptRemovedLots] {
        CustomBanner::show(this, MyString::tr(QStringLiteral("Your product has been saved")),
                           ToastificationType::success);
        if (keptRemovedLots)
            CustomBanner::show(
                this,
                MyString::tr(QStringLiteral(
                    "Purchase prices you removed were kept: stock was taken from them elsewhere")),
                ToastificationType::warning);
    });
    co_return true;
}

// Static and with its arguments by value, so a write that was started can finish after the page is
// destroyed; only noting the kept lots needs the page. save() reads that note once the write is
// done.
QCoro::Task<Product> EditProductState::writeMerged(QPointer<EditProductState> self, Product product,
                                                   QList<Price> openedLots) {
    auto saving = StoreService::updateProduct(std::move(product), std::move(openedLots));
    const StoreService::SavedProduct saved = co_await std::move(saving);
    if (self) self->keptLots_ = saved.keptLots;
    co_return saved.product;
}

void EditProductState::_save() {
    // The guarded pointer is a parameter, not a capture: parameters are copied into the
    // coroutine's frame, while captures live in the lambda object, which is gone after this
    // statement.
    run([](QPointer<EditProductState> self) -> QCoro::Task<> {
        auto saving = self->save();
        co_await std::move(saving);
    }(this));
}

QSet<QString> EditProductState::pendingUploads() const {
    if (!form_) return {};
    // A set difference: uploads a, b and c with b already deleted leave a and c.
    return form_->photos()->uploads() - deletedUploads_;
}

void EditProductState::committed(const Product& before, const Product& saved) {
    // Photos the saved product no longer lists, and uploads it did not keep;
    // never one the form lists now (put in while the save ran), which waits
    // for the next save or for the editor to be left.
    QSet<QString> dropped(before.photos.cbegin(), before.photos.cend());
    // Example: the product before listed a and b, the uploads are c and d, the saved one lists b
    // and c, and the form now lists b, c and d. The candidates a, b, c, d shrink to a and d, then
    // to a, which alone is deleted.
    dropped += pendingUploads();
    for (const QString& link : saved.photos) dropped.remove(link);
    if (value_)
        for (const QString& link : value_->value().photos) dropped.remove(link);
    for (const QString& link : std::as_const(dropped)) {
        if (link.isEmpty()) continue;
        // Noted before the delete starts, so that leaving the page while it runs does not hand the
        // same link to cleanUPPhotos.
        deletedUploads_.insert(link);
        engine::detach(UploadFileStream::delete_(link));
    }
}

// Static and working on copies, because it is detached and goes on after the page has left the
// product or been destroyed.
QCoro::Task<> EditProductState::cleanUPPhotos(QString productId, QSet<QString> uploads) {
    // Read from the server: a save from this page may just have landed.
    auto reading = StoreService::isProductExist(productId);
    const std::pair<bool, std::optional<Product>> stored = co_await std::move(reading);
    for (const QString& link : std::as_const(uploads)) {
        // With uploads a and b and a stored product listing b, only a is deleted. Without a stored
        // product nothing is skipped.
        if (stored.second && stored.second->photos.contains(link)) continue;
        auto deleting = UploadFileStream::delete_(link);
        // Awaited inside the loop, so the files are deleted one after another.
        co_await std::move(deleting);
    }
}

void EditProductState::leave() {
    load_.stop();
    // Taken before the set below grows; afterwards the difference would be empty.
    const QSet<QString> uploads = pendingUploads();
    // The product's id is needed to look up the stored photos, so without a holder no cleanup
    // starts.
    if (!uploads.isEmpty() && value_) engine::detach(cleanUPPhotos(value_->value().id, uploads));
    // Once per leave: what was handed over is not deleted again.
    deletedUploads_ += uploads;
}

void EditProductState::dispose() {
    leave();
    EditProductStateBase::dispose();
}

void EditProductState::build() {
    const std::optional<Product> passed = initProd();
    // Taken from the product in the route, not from the loaded one; a route that carries no
    // product counts as not new.
    const bool isNew = passed && passed->isNew;
    const bool editable = enabled();
    const bool gone = value_ && value_->gone();
    title_->setText(MyString::tr(isNew ? QStringLiteral("Add a Product") : QStringLiteral("Modify Product")));
    newRequest_->setVisible(!isNew && !gone);
    delete_->setVisible(!isNew && editable && !gone);
    gone_->setVisible(gone);
    gone_->setText(MyString::tr(QStringLiteral("This product was deleted")));
    const std::optional<QString>& loadError = load_.error();
    // The exact opposite of the scroll area's condition below, so one of the two is shown at a
    // time. While loading there is neither product nor error, and the scroll area shows the bars.
    error_->setVisible(!value_ && loadError);
    error_->setText(loadError.value_or(QString()));
    scroll_->setVisible(value_ || !loadError);
    saveBar_->setBusy(saveState_.saving);
    // Stays enabled for a manager even before the product is there; save() then returns false
    // without writing.
    saveBar_->button()->setEnabled(editable && !gone);
    // The scan button stands in the page's foot, docked or floating: the
    // save button keeps above it.
    saveBar_->setBottomInset(HomeBuilder::dockedInset(this));
    if (form_) form_->refresh(editable);
    applyLook();
}

void EditProductState::changeEvent(QEvent* event) {
    EditProductStateBase::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    // translate() covers only the tooltips. The title, the notice and the form get their texts in
    // build(), and the icons get their colours through applyLook() there, hence the setState for
    // both events.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) setState();
}

void EditProductState::translate() {
    newRequest_->setToolTip(MyString::tr(QStringLiteral("New Request")));
    delete_->setToolTip(MyString::tr(QStringLiteral("Delete")));
}

void EditProductState::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    const QColor onSurface = theme.colors.onSurface;
    const bool wide = desktop();
    // The button's icon size and the size the icon is drawn at have to change together: 24 for the
    // desktop's cancel icon, 35 for the back arrow.
    leading_->setIconSize(wide ? QSize(24, 24) : QSize(35, 35));
    leading_->setIcon(
        AppIcons::icon(wide ? AppIcons::Name::cancel : AppIcons::back, onSurface, wide ? 24 : 35));
    newRequest_->setIcon(AppIcons::icon(AppIcons::Name::add, onSurface, 24));
    delete_->setIcon(AppIcons::icon(AppIcons::Name::deleteBin, theme.colors.error, 24));
    title_->setFont(theme.textStyle(TextStyleRole::titleLarge).font);
}

EditProduct::EditProduct(const RouterState& state, const QString& pageKey, QWidget* parent)
    : EditProductState(state, parent), pageKey_(pageKey) {}
