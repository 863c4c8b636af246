/*
 * Takes one request through loading, editing and saving. The load hands the request to
 * showRequest(), which wraps it in a RecordHolder shared by the form, the pickers and the live
 * stream; a change of the holder comes back through requestChanged(), and build() works out from
 * the current state what is shown and enabled. Coroutines that wait for a dialog or a read keep
 * weak pointers to the page and the holder, and leave the request alone if either was replaced
 * meanwhile. save() checks its rules in order, writes through saveRecord() and closes the page
 * with the stored request.
 */
#include "pages/orders/edit_request_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <chrono>
#include <stdexcept>

#include "extensions/my_string.h"
#include "pages/home/storage/exp_date_dialog.h"
#include "pages/orders/request_fields.h"
#include "pages/orders/request_form.h"
#include "pages/orders/request_save_bar.h"
#include "routing/leave_page.h"
#include "services/auth_service.h"
#include "services/store_service.h"
#include "shared/back_button.h"
#include "shared/bar_icon_button.h"
#include "shared/duration_picker.h"
#include "shared/forms/form.h"
#include "shared/forms/record_body.h"
#include "shared/forms/record_save_bar.h"
#include "shared/home/home_builder.h"
#include "shared/progress_ring.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kEditorBarHeight = 56;
constexpr int kEditorBarButton = 44;
// How far the dates reach: five times 365 days, not five calendar years.
constexpr std::chrono::seconds kDateReach{157'680'000};
const QDate kFirstCreationDay(1970, 1, 1);

// The calendar day where the user is, which can differ from the UTC one: 23:30 UTC is already the
// next day at two hours ahead.
QDate localDay(const engine::DateTime& dateTime) {
    return dateTime.toLocal().toQDateTime().date();
}

// A picked day carries no time, so it becomes the local midnight that starts it. Two dates picked
// on the same day are therefore equal instants, which matters to the expiry check in save().
engine::DateTime midnightOf(QDate day) {
    return engine::DateTime::local(day.year(), day.month(), day.day());
}

// True also when the product carried is not the one named, as when productId has become "b" while
// the request still carries product "a". An empty id names nothing, so nothing is lacking.
bool lacksProduct(const ProductRequest& req) {
    return !req.productId.isEmpty() && (!req.prod() || req.prod()->id != req.productId);
}

bool lacksClient(const ProductRequest& req) {
    return !req.clientId.isEmpty() && (!req.client() || req.client()->id != req.clientId);
}

}  // namespace

// route_ is read from the member state_, as the parameter has been moved from; state_ must stay
// declared before it. The load's callbacks look up value_ when they run, because the holder is
// replaced with each form.
EditRequestPageState::EditRequestPageState(RouterState state, QWidget* parent)
    : EditRequestPageStateBase(parent),
      state_(std::move(state)),
      route_(EditRequestRoute::read(state_)),
      load_({.page = this,
             .holder = [this] { return value_; },
             .drop = [this] { dropForm(); },
             .loading = {},
             .show = [this](const ProductRequest& req) { showRequest(req); },
             .changed = [this] { setState(); }}) {
    setObjectName(QStringLiteral("EditRequestPage"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeAppBar());
    movedOnNotice_ = recordGoneNotice(QStringLiteral("requestMovedOnNotice"), this);
    column->addWidget(movedOnNotice_);
    spinner_ = new ProgressRing(36, this);
    // The spinner, the error and the form take turns in the same stretch of the column: build()
    // shows exactly one of them.
    column->addWidget(spinner_, 1, Qt::AlignCenter);
    error_ = recordLoadError(QStringLiteral("requestLoadError"), this);
    column->addWidget(error_, 1);
    scroll_ = recordFormScroll(QStringLiteral("requestScroll"), this);
    scroll_->hide();
    column->addWidget(scroll_, 1);
    saveBar_ = new RequestSaveBar(this);
    connect(saveBar_->saveBar(), &RecordSaveBar::saveRequested, this, &EditRequestPageState::_save);
    column->addWidget(saveBar_);
    applyLook();
}

EditRequestPageState::~EditRequestPageState() {
    // The load's callbacks capture this page, so it is stopped before the members they use are
    // destroyed.
    load_.stop();
}

// Builds both ways out with the same closing action. applyLook() shows one of them, so a change
// between desktop and other screens needs no new bar.
QWidget* EditRequestPageState::makeAppBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(kEditorBarHeight);
    // The opener gets the request the form holds, saved or not, or nothing.
    const auto close = [this] {
        leavePage(this, value_ ? QVariant::fromValue(value_->value()) : QVariant());
    };
    cancel_ = new BarIconButton(kEditorBarButton, 24, bar);
    cancel_->setObjectName(QStringLiteral("requestCancel"));
    connect(cancel_, &QToolButton::clicked, this, close);
    back_ = new BackButton(bar);
    back_->setOnBack(close);
    title_ = new QLabel(bar);
    title_->setObjectName(QStringLiteral("requestTitle"));
    title_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    row->addWidget(cancel_);
    row->addWidget(back_);
    row->addWidget(title_, 1);
    return bar;
}

// Has to use the same test as applyLook(), or it would return the hidden button.
BarIconButton* EditRequestPageState::closeButton() const {
    if (desktop()) return cancel_;
    return back_;
}

std::optional<ProductRequest> EditRequestPageState::request() const {
    if (!value_) return std::nullopt;
    return value_->value();
}

std::optional<ProductRequest> EditRequestPageState::obtainedRequest() const {
    if (!value_) return std::nullopt;
    return value_->stored();
}

// Compares the stored status, not the edited one, with the status noted in showRequest(). A new
// request is left out, since it has no stored state to follow.
bool EditRequestPageState::movedOn() const {
    // Another computer moved the request on: what this form holds is no
    // longer what may be saved.
    return !isNew() && value_ && value_->stored().status != openedStatus_;
}

// Loading is not kept as a flag: it is the time with neither a request nor an error, so a failed
// load ends it as surely as a form does.
bool EditRequestPageState::obtaining() const {
    return !value_ && !load_.error();
}

void EditRequestPageState::initState() {
    EditRequestPageStateBase::initState();
    run(obtain());
}

void EditRequestPageState::routeChanged(RouterState state) {
    state_ = std::move(state);
    EditRequestRoute next = EditRequestRoute::read(state_);
    // Another request named here starts over; the same one keeps what was typed.
    if (next.namesAnotherRequestThan(route_)) {
        route_ = std::move(next);
        // The ids tried belong to the former request; the new one may name the same product or
        // client and must be free to read it.
        attachTried_.clear();
        run(obtain());
    }
    setState();
}

QCoro::Task<> EditRequestPageState::obtain() {
    // The reader gets its own copy of the route, so a route that changes while the read runs does
    // not alter what this read is for.
    return load_.obtain({
        .known = std::nullopt,
        .id = route_.requestId,
        .read = [this, route = route_](const QString&) { return obtainRequest(route); },
        // A link to a request that is not stored opens an empty one under its id.
        .create = [](QString id) -> QCoro::Task<ProductRequest> { co_return ProductRequest::empty(id); },
    });
}

// Takes the route by value, because a reference could dangle once the coroutine has been
// suspended. A new request is made here, one known only by its id is read from the store, and one
// passed along by the opener is completed below.
QCoro::Task<std::optional<ProductRequest>> EditRequestPageState::obtainRequest(EditRequestRoute route) {
    if (route.isNew()) co_return newRequest(route);
    if (!route.initRequest) {
        auto reading = StoreService::getRequest(route.requestId);
        std::optional<ProductRequest> found = co_await std::move(reading);
        co_return found;
    }
    // The passed request itself is not read again. A client or product it lacks is taken from the
    // route first and from the store only if the route has none; one that is still missing stays
    // out, and showRequest() then starts attachMissing() if the request names it.
    ProductRequest passed = *route.initRequest;
    if (!passed.client()) {
        std::optional<Client> client = route.client;
        if (!client) {
            auto reading = StoreService::getClient(passed.clientId);
            client = co_await std::move(reading);
        }
        if (client) passed = passed.copyWith({.client = *client});
    }
    if (!passed.prod()) {
        std::optional<Product> product = route.prod;
        if (!product) {
            auto reading = StoreService::getProductById(passed.productId);
            product = co_await std::move(reading);
        }
        if (product) passed = passed.copyWith({.prod = std::make_shared<Product>(*product)});
    }
    co_return passed;
}

ProductRequest EditRequestPageState::newRequest(const EditRequestRoute& route) {
    const std::shared_ptr<Product> product = route.prod ? std::make_shared<Product>(*route.prod) : nullptr;
    if (route.initRequest) {
        // Starting from an earlier request, the copy keeps its contents but gets an id of its own,
        // so saving it does not write over the one it came from. A client or product in the route
        // takes the place of the copied one.
        ProductRequest copy = route.initRequest->copyWith({.id = StoreService::getProductRequestNewID()});
        if (route.client) copy = copy.copyWith({.client = *route.client});
        if (product) copy = copy.copyWith({.prod = product});
        return copy;
    }
    // The stream's value is an optional around an optional user; an empty one at either level
    // comes out as no user.
    const std::optional<User> user = AuthService::userStream().value().value_or(std::nullopt);
    try {
        return ProductRequest::fromOtherProperties(user, route.client, product);
    } catch (const std::runtime_error&) {
        // Without a product, the attempt below would repeat the very call that failed, so the
        // error goes on to the caller.
        if (!product) throw;
    }
    // A product without a lot in stock or a price cannot be sold: the
    // request starts without it.
    CustomBanner::showError(this,
                            MyString::tr(QStringLiteral("The product has no lot in stock or no price")));
    return ProductRequest::fromOtherProperties(user, route.client, nullptr);
}

void EditRequestPageState::showRequest(const ProductRequest& req) {
    // Each form counts its changes from zero and notes the status it opened with, which movedOn()
    // measures against.
    changeCount_ = 0;
    openedStatus_ = req.status;
    // The holder has to exist before the form, which is built on it. The page owns the holder; the
    // form passes to the scroll area below.
    value_ = new RecordHolder<ProductRequest>(req, RequestFields::all(), this);
    connect(value_, &RecordNotifier::changed, this, &EditRequestPageState::requestChanged);
    form_ = new RequestForm(value_);
    connect(form_, &RequestForm::createdAtTapped, this, [this] { run(pickCreatedAt()); });
    connect(form_, &RequestForm::expirationDateTapped, this, [this] { run(pickExpirationDate()); });
    connect(form_, &RequestForm::durationTapped, this, [this] { run(pickDuration()); });
    connect(form_, &RequestForm::productRefused, this, [this] {
        CustomBanner::showError(this,
                                MyString::tr(QStringLiteral("The product has no lot in stock or no price")));
    });
    scroll_->setWidget(form_);
    // A new request has nothing stored to follow yet. For a stored one the mapping holds the page
    // weakly, since a change can arrive after the page is gone.
    if (!isNew()) {
        QPointer<EditRequestPageState> self(this);
        // Read live, the request carries none of its records: it keeps those
        // the form holds.
        load_.follow(StoreService::getRequestStream(req.id).map([self](const ProductRequest& remote) {
            if (self && self->value_)
                return std::optional(RequestFields::withKnownRecords(remote, self->value_->value()));
            return std::optional(remote);
        }));
    }
    if (lacksProduct(req) || lacksClient(req)) run(attachMissing());
    setState();
}

// takeWidget() gives the form back, so it must be deleted here. Both objects are deleted later
// rather than at once, so a signal of theirs still being delivered finds them alive. The pointers
// are cleared immediately: a coroutine still waiting then sees that its holder is no longer value_
// and drops its result.
void EditRequestPageState::dropForm() {
    if (QWidget* shown = scroll_->takeWidget()) shown->deleteLater();
    form_ = nullptr;
    if (value_) {
        value_->deleteLater();
        value_ = nullptr;
    }
}

void EditRequestPageState::requestChanged() {
    ++changeCount_;
    if (form_) form_->refresh();
    const ProductRequest& req = value_->value();
    // The update made by attachMissing() lands here again. That ends by itself, because the record
    // is now attached or its id is already in attachTried_; an id that was first named during the
    // read gets its own read now.
    if (lacksProduct(req) || lacksClient(req)) run(attachMissing());
    setState();
}

QCoro::Task<> EditRequestPageState::attachMissing() {
    // Another device named a product or client this form does not hold yet.
    if (attaching_ || !value_) co_return;
    // A copy, because the holder's request can change during the reads below.
    const ProductRequest req = value_->value();
    const bool product = lacksProduct(req) && !attachTried_.contains(req.productId);
    const bool client = lacksClient(req) && !attachTried_.contains(req.clientId);
    if (!product && !client) co_return;
    attaching_ = true;
    // Noted before the reads, so one that fails or finds nothing is not repeated at each later
    // change, such as each edit.
    attachTried_ << req.productId << req.clientId;
    QPointer<EditRequestPageState> self(this);
    QPointer<RecordNotifier> holder(value_);
    std::optional<Product> found;
    std::optional<Client> owner;
    std::exception_ptr failure;
    try {
        if (product) {
            auto reading = StoreService::getProductById(req.productId);
            found = co_await std::move(reading);
        }
        if (client) {
            auto reading = StoreService::getClient(req.clientId);
            owner = co_await std::move(reading);
        }
    } catch (...) {
        // Kept for after the handler, so that the check for a closed page and the reset of
        // attaching_ run on success and failure alike. A product found before the client's read
        // failed is still attached below.
        failure = std::current_exception();
    }
    if (!self) co_return;
    attaching_ = false;
    if (failure) CustomBanner::showFailure(this, failure);
    // The read answered: the product the request names is gone.
    if (product && !failure && !found && form_ && holder && holder == value_)
        form_->showDeletedProduct(req.productId);
    if (!holder || holder != value_ || (!found && !owner)) co_return;
    // The ids are compared again with the request as it is now. If product "a" was read while the
    // user chose "b", "a" is dropped instead of being attached to a request that names another
    // product.
    value_->update([&found, &owner](const ProductRequest& current) {
        ProductRequest attached = current;
        if (found && found->id == current.productId)
            attached = attached.copyWith({.prod = std::make_shared<Product>(*found)});
        if (owner && owner->id == current.clientId) attached = attached.copyWith({.client = *owner});
        return attached;
    });
}

QCoro::Task<> EditRequestPageState::pickCreatedAt() {
    if (!value_ || !value_->value().prod()) co_return;
    QPointer<EditRequestPageState> self(this);
    QPointer<RecordNotifier> holder(value_);
    // The range runs from the first creation day to 1825 days from today, counted on the local
    // calendar.
    const QDate last = localDay(engine::DateTime::now().add(kDateReach));
    auto picking = ExpDateDialog::pick(MyBuildContext(this), localDay(value_->value().createdAt),
                                       kFirstCreationDay, last);
    const std::optional<QDate> day = co_await std::move(picking);
    // No day means that nothing was picked. Another holder means that the form was rebuilt while
    // the dialog was open, so the day was meant for a request no longer shown here.
    if (!self || !day || !holder || holder != value_) co_return;
    // The expiry stays where it is, even before the new creation date: Save then says so.
    value_->update(
        [&day](const ProductRequest& req) { return req.copyWith({.createdAt = midnightOf(*day)}); });
}

QCoro::Task<> EditRequestPageState::pickExpirationDate() {
    if (!value_ || !value_->value().prod()) co_return;
    QPointer<EditRequestPageState> self(this);
    QPointer<RecordNotifier> holder(value_);
    // This reference is used only before the wait, since the request may be replaced while the
    // dialog is open. With a creation date on the 10th, the dialog offers the 11th as the first
    // day and ends 1825 days after the creation.
    const ProductRequest& req = value_->value();
    // A request expires after the day it was made.
    auto picking =
        ExpDateDialog::pick(MyBuildContext(this), localDay(req.expirationDate),
                            localDay(req.createdAt).addDays(1), localDay(req.createdAt.add(kDateReach)));
    const std::optional<QDate> day = co_await std::move(picking);
    if (!self || !day || !holder || holder != value_) co_return;
    value_->update([&day](const ProductRequest& current) {
        return current.copyWith({.expirationDate = midnightOf(*day)});
    });
}

QCoro::Task<> EditRequestPageState::pickDuration() {
    // Unlike the two dates, the duration can be picked before the request has a product.
    if (!value_) co_return;
    QPointer<EditRequestPageState> self(this);
    QPointer<RecordNotifier> holder(value_);
    auto picking = showDurationPicker(this, MyString::tr(QStringLiteral("Duration min")),
                                      value_->value().deliveryDuration);
    const std::optional<std::chrono::microseconds> chosen = co_await std::move(picking);
    if (!self || !chosen || !holder || holder != value_) co_return;
    value_->update([&chosen](const ProductRequest& req) {
        ProductRequest changed = req;
        changed.deliveryDuration = *chosen;
        return changed;
    });
}

QCoro::Task<bool> EditRequestPageState::save() {
    // These cases return without a word; the rules below each show a warning. All of them are
    // checked before the first wait, on the request as it stands at the call.
    if (saveState_.busy() || !value_ || !form_ || movedOn()) co_return false;
    if (!form_->form()->validate()) {
        CustomBanner::show(this, MyString::tr(QStringLiteral("Please fill all the fields")),
                           ToastificationType::warning);
        co_return false;
    }
    if (!value_->value().prod() || !value_->value().client()) {
        CustomBanner::show(this, MyString::tr(QStringLiteral("Please select a client and a product")),
                           ToastificationType::warning);
        co_return false;
    }
    // Strictly after: if the expiry is midnight of the 12th and the creation date is then picked
    // as the 12th, the two are equal and the save is turned down.
    if (!value_->value().expirationDate.isAfter(value_->value().createdAt)) {
        CustomBanner::show(
            this, MyString::tr(QStringLiteral("The expiration date must come after the creation date")),
            ToastificationType::warning);
        co_return false;
    }
    // Marks the creation of a request, and also decides in the write below whether there is a
    // previous state to pass.
    StoreService::UpdateReqFlags flags{.createdAtNow = isNew()};
    if (isRenew() && !renewId().isEmpty()) flags.renewId = renewId();
    QPointer<EditRequestPageState> self(this);
    // Said over the window: a saved request's page is gone by then.
    QPointer<QWidget> window(this->window());
    // Filled by the committed callback through a reference. That holds because this coroutine's
    // frame stays alive, suspended, until the save has ended.
    std::optional<ProductRequest> saved;
    auto saving = saveRecord<ProductRequest>({
        .page = this,
        .state = saveState_,
        .holder = [self] { return self ? self->value_ : nullptr; },
        .changed =
            [self] {
                if (self) self->setState();
            },
        // A new request counts its whole quantity; a stored one moves on from what is stored now.
        .write =
            [self, flags](const ProductRequest& req) {
                std::optional<ProductRequest> previous;
                // The stored state is taken when the write runs, not when Save was pressed, so a
                // change from another device that arrived in between is included.
                if (!flags.createdAtNow && self && self->value_) previous = self->value_->stored();
                return StoreService::updateReq(previous, req, flags);
            },
        .committed = [&saved](const ProductRequest&, const ProductRequest& stored) { saved = stored; },
    });
    const bool written = co_await std::move(saving);
    if (!written) co_return false;
    if (window)
        CustomBanner::show(window, MyString::tr(QStringLiteral("Request has been saved")),
                           ToastificationType::success);
    // A page closed meanwhile leaves whatever page is there now.
    if (self && saved) leavePage(self, QVariant::fromValue(*saved));
    // True tells that the request was written, even if the page was closed before the answer came.
    co_return true;
}

void EditRequestPageState::_save() {
    // The page is handed over as a parameter and not captured: a coroutine keeps its parameters in
    // its frame, while the captures of this temporary lambda would be gone after the first
    // suspension. The result of save() is dropped, as save() itself tells the user the outcome.
    run([](QPointer<EditRequestPageState> self) -> QCoro::Task<> {
        auto saving = self->save();
        co_await std::move(saving);
    }(this));
}

void EditRequestPageState::dispose() {
    load_.stop();
    EditRequestPageStateBase::dispose();
}

// Sets every part anew from the current state, so the order in which a load, a live change and a
// save report does not matter. The methods above only change state and call setState().
void EditRequestPageState::build() {
    title_->setText(MyString::tr(isNew() ? QStringLiteral("New Request") : QStringLiteral("Edit Request")));
    const std::optional<QString>& loadError = load_.error();
    spinner_->setVisible(obtaining());
    error_->setVisible(!value_ && loadError);
    error_->setText(loadError.value_or(QString()));
    scroll_->setVisible(value_ != nullptr);
    saveBar_->showRequest(request());
    // Waiting for the request and writing it both count as busy; neither leaves anything that
    // could be saved now.
    const bool busy = obtaining() || saveState_.saving;
    saveBar_->saveBar()->setBusy(busy);
    const std::optional<ProductRequest> req = request();
    movedOnNotice_->setVisible(movedOn());
    movedOnNotice_->setText(MyString::tr(QStringLiteral("This request has already moved on")));
    // form_ is tested before req is dereferenced. The form and the holder are set up and dropped
    // together, so having a form means having a request.
    saveBar_->saveBar()->button()->setEnabled(!busy && form_ && req->prod() && req->client() && !movedOn());
    // The scan button stands in the page's foot, docked or floating: the
    // save button keeps above it.
    saveBar_->setBottomInset(HomeBuilder::dockedInset(this));
    applyLook();
}

void EditRequestPageState::changeEvent(QEvent* event) {
    EditRequestPageStateBase::changeEvent(event);
    // The icon is drawn in a theme colour and the texts are translated when they are set, so
    // neither follows a new palette or language until the page is built again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) setState();
}

// Runs at the end of the constructor, so the bar is right before the first build, and again with
// each build to follow the theme, the language and the screen.
void EditRequestPageState::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    // A cancel icon on desktop screens, the back arrow elsewhere.
    cancel_->setVisible(desktop());
    back_->setVisible(!desktop());
    cancel_->setIcon(AppIcons::icon(AppIcons::Name::cancel, theme.colors.onSurface, 24));
    cancel_->setToolTip(MyString::tr(QStringLiteral("Cancel")));
    cancel_->setAccessibleName(cancel_->toolTip());
    title_->setFont(theme.textStyle(TextStyleRole::titleLarge).font);
}

EditRequestPage::EditRequestPage(const RouterState& state, const QString& pageKey, QWidget* parent)
    : EditRequestPageState(state, parent), pageKey_(pageKey) {}
