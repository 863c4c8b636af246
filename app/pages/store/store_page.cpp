/*
 * Runs the store page around one working copy of the store, held in value_. Edits from the inputs
 * and the info card go through update() into that copy; its changed signal reaches storeChanged(),
 * and build() then writes the copy back into the widgets. The member called store is the stored
 * version, which onStoreChnage() merges into the copy without losing what was typed. save()
 * settles conflicts, writes the copy and records the outcome in cycle_, while the "new" query item
 * switches the page to setting up a first store. Coroutines keep a QPointer to the page, as it may
 * be gone when they resume.
 */
#include "pages/store/store_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "engine/async/detach.h"
#include "engine/async/first_where.h"
#include "engine/async/within_limit.h"
#include "engine/error_guard.h"
#include "extensions/my_future.h"
#include "extensions/my_string.h"
#include "models/sim_provider.h"
#include "pages/auth/danger_zone.h"
#include "pages/auth/widgets/busy_button.h"
#include "pages/store/delete_store_dialog.h"
#include "pages/store/phone_list_field.h"
#include "pages/store/store_avatar.h"
#include "pages/store/store_info_card.h"
#include "pages/store/store_save_button.h"
#include "routing/page_name.h"
#include "services/auth_service.h"
#include "services/failure_text.h"
#include "services/geo/geo_coding_service.h"
#include "services/store_service.h"
#include "shared/address_picker/address_field.h"
#include "shared/borders/animated_border.h"
#include "shared/borders/running_border.h"
#include "shared/drawer/my_drawer.h"
#include "shared/drawer_button.h"
#include "shared/forms/edit_conflict_dialog.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/icon_text_button.h"
#include "shared/phone_field/currency_picker.h"
#include "shared/progress_ring.h"
#include "shared/toasts/custom_banner.h"
#include "shared/visibility_context.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr qreal kFormCardRadius = 16;
constexpr int kContinueSideDesktop = 300;
constexpr int kContinueSide = 24;

QToolButton* barButton(const QString& objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFixedSize(44, 44);
    button->setIconSize({24, 24});
    button->setCursor(Qt::PointingHandCursor);
    // The bar's buttons are reached by Tab; a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The store's fields the form edits, named by their labels.
QList<RecordField<Store>> storeFields() {
    using Field = RecordField<Store>;
    return {Field::of(QStringLiteral("Name"), &Store::name),
            Field::of(QStringLiteral("Slogan"), &Store::subName),
            Field::of(QStringLiteral("Email"), &Store::email),
            Field::of(QStringLiteral("Address"), &Store::address),
            Field::of(QStringLiteral("The Currency"), &Store::currency),
            Field::of(QStringLiteral("Phone Number"), &Store::phone),
            Field::of(QStringLiteral("Whatsapp"), &Store::whatsapp),
            Field::of(QStringLiteral("Your store logo"), &Store::logo),
            Field::of(QStringLiteral("Your Cover Image"), &Store::cover),
            Field::of(QStringLiteral("Number of SMS to send"), &Store::smsPerClient),
            Field::of(QStringLiteral("RC"), &Store::rc),
            Field::of(QStringLiteral("NIF"), &Store::nif),
            Field::of(QStringLiteral("AI"), &Store::ai),
            Field::of(QStringLiteral("NIS"), &Store::nis),
            Field::of(QStringLiteral("MF"), &Store::mf),
            Field::of(QStringLiteral("RIB"), &Store::rib),
            Field::of(QStringLiteral("Activity"), &Store::activity),
            Field::of(QStringLiteral("Social Capital"), &Store::socialCapital),
            Field::of(QStringLiteral("TVA"), &Store::tva)};
}

}  // namespace

// Makes only the frame: bar, scroll area, cards and buttons. The form's inputs wait for
// showForm(), because they need a store to start from, so form pointers such as value_ and avatar_
// have to be tested before use until then.
StorePageState::StorePageState(RouterState state, QWidget* parent)
    : StorePageStateBase(parent), state_(std::move(state)), form_(new Form(this)) {
    setObjectName(QStringLiteral("StorePage"));
    setAutoFillBackground(true);
    // Idle until the first save.
    cycle_.complete(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeAppBar());
    progressLine_ = new QProgressBar(this);
    progressLine_->setObjectName(QStringLiteral("storeProgressLine"));
    // An empty range makes the bar run without a percentage, as the length of a save is unknown.
    progressLine_->setRange(0, 0);
    progressLine_->setTextVisible(false);
    progressLine_->setFixedHeight(4);
    progressLine_->hide();
    column->addWidget(progressLine_);
    column->addWidget(makeBody(), 1);

    continueRow_ = new QWidget(this);
    continue_ = new BusyButton(16, kContinueHeight, continueRow_);
    continue_->setObjectName(QStringLiteral("storeContinue"));
    continue_->setEnabled(false);
    connect(continue_, &QPushButton::clicked, this, [this] { run(continueFun()); });
    auto* continueLine = new QHBoxLayout(continueRow_);
    continueLine->setContentsMargins(kContinueSide, 12, kContinueSide, 16);
    continueLine->addWidget(continue_);
    continueRow_->hide();
    column->addWidget(continueRow_);

    // Beside the cards on the desktop, floating at the bottom start elsewhere.
    save_ = new StoreSaveButton(this);
    connect(save_, &QPushButton::clicked, this, &StorePageState::_save);
    translate();
    applyLook();
}

// dispose() also calls leave(), so the avatar may get it twice. It still exists here: Qt deletes
// child widgets after this body has run.
StorePageState::~StorePageState() {
    if (avatar_) avatar_->leave();
}

QWidget* StorePageState::makeAppBar() {
    appBar_ = new QWidget(this);
    appBar_->setObjectName(QStringLiteral("appBar"));
    appBar_->setFixedHeight(kAppBarHeight);
    exit_ = barButton(QStringLiteral("storeSignOut"), appBar_);
    connect(exit_, &QToolButton::clicked, this, [] { engine::detach(AuthService::signOut()); });
    menu_ = new DrawerButton(this, appBar_);
    title_ = new QLabel(appBar_);
    title_->setObjectName(QStringLiteral("storeTitle"));
    title_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    title_->setAlignment(Qt::AlignCenter);
    selectStore_ = new IconTextButton(appBar_);
    selectStore_->setObjectName(QStringLiteral("selectStoreButton"));
    selectStore_->setProperty(ThemeStyleSheet::kVariantProperty, QStringLiteral("text"));
    selectStore_->setCursor(Qt::PointingHandCursor);
    selectStoreIcon_ = barButton(QStringLiteral("selectStoreIcon"), appBar_);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{selectStore_, selectStoreIcon_})
        connect(button, &QAbstractButton::clicked, this, [] { PageName(PageName::pickStore).goNamed(); });

    auto* row = new QHBoxLayout(appBar_);
    row->setContentsMargins(8, 0, 12, 0);
    row->setSpacing(4);
    row->addWidget(exit_);
    row->addWidget(menu_);
    row->addWidget(title_, 1);
    row->addWidget(selectStore_);
    row->addWidget(selectStoreIcon_);
    return appBar_;
}

QWidget* StorePageState::makeBody() {
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("storeScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("storeBody"));
    content_ = new QVBoxLayout(body);
    content_->setContentsMargins(16, 16, 16, 96);
    content_->setSpacing(16);

    saveRow_ = new QWidget(body);
    auto* saveLine = new QHBoxLayout(saveRow_);
    saveLine->setContentsMargins(0, 0, 0, 0);
    saveLine->addStretch(1);
    content_->addWidget(saveRow_);

    formCard_ = new QFrame;
    formCard_->setObjectName(QStringLiteral("storeFormCard"));
    formCard_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("card"));
    formColumn_ = new QVBoxLayout(formCard_);
    formColumn_->setContentsMargins(20, 20, 20, 24);
    formColumn_->setSpacing(16);
    spinner_ = new ProgressRing(36, formCard_);
    formColumn_->addWidget(spinner_, 0, Qt::AlignCenter);
    formBorder_ = new AnimatedBorder(formCard_, kBorderTurn, runningBorder(false, kFormCardRadius));
    formBorder_->setMaximumWidth(kFormMaxWidth);

    infoCard_ =
        new StoreInfoCard([this](std::function<Store(const Store&)> change) { update(change); }, body);

    cardsBox_ = new QWidget(body);
    cards_ = new QBoxLayout(QBoxLayout::TopToBottom, cardsBox_);
    cards_->setContentsMargins(0, 0, 0, 0);
    cards_->setSpacing(24);
    // The stretch factors matter when the cards stand side by side: the width is then shared 8 to
    // 5, within each card's own limits.
    cards_->addWidget(formBorder_, 8);
    cards_->addWidget(infoCard_, 5);
    content_->addWidget(cardsBox_, 0, Qt::AlignHCenter);
    content_->addStretch(1);
    scroll_->setWidget(body);
    return scroll_;
}

// The presence of the item decides; its value is not read.
bool StorePageState::newStore() const {
    return state_.hasQueryItem(QStringLiteral("new"));
}

std::optional<Store> StorePageState::routeStore() const {
    // canConvert() alone would also accept a value of another type that can be turned into a
    // Store, so the exact type is asked for as well.
    if (state_.extra.canConvert<Store>() && state_.extra.metaType() == QMetaType::fromType<Store>())
        return state_.extra.value<Store>();
    return std::nullopt;
}

// Decides whether the inputs are enabled. Saving and uploading follow canSave() instead, which
// needs a loaded store and the admin permission on it.
bool StorePageState::canEdit() const {
    return MyBuildContext::manager();
}

bool StorePageState::canSave() const {
    return store && store->permission(Role::admin);
}

// The working copy with its unsaved edits, not the stored version in store; empty until showForm()
// has made value_.
std::optional<Store> StorePageState::formStore() const {
    if (!value_) return std::nullopt;
    return value_->value();
}

FormField* StorePageState::field(const QString& name) const {
    return form_->field(name);
}

void StorePageState::initState() {
    StorePageStateBase::initState();
    // A store passed along with the route is taken before the first build, so the form can appear
    // at once instead of the spinner.
    if (const std::optional<Store> passed = routeStore()) store = passed;
    if (newStore()) run(checkIsNew());
    setState();
}

void StorePageState::routeChanged(RouterState state) {
    const bool wasNew = newStore();
    state_ = std::move(state);
    // Only the step from an ordinary route to a new-store one starts the check; a route change
    // that stays in the new-store mode does not repeat it.
    if (!wasNew && newStore() && mounted()) run(checkIsNew());
    setState();
}

void StorePageState::dispose() {
    if (avatar_) avatar_->leave();
    StorePageStateBase::dispose();
}

void StorePageState::showForm() {
    // Builds the form once, at the first build that has a store. Later stores reach it through
    // value_ and never by building it again.
    if (formBox_ || !store) return;
    // Asked once: every phone field starts on the country it gives.
    const MyFuture::Done<QString> feed(country_);
    feed(GeoCodingService::ipCountry());
    value_ = new RecordHolder<Store>(*store, storeFields(), this);
    connect(value_, &RecordNotifier::changed, this, &StorePageState::storeChanged);

    formBox_ = new QWidget;
    formBox_->setObjectName(QStringLiteral("storeForm"));
    // A form field whose value is the whole working copy, wrapped around all the inputs. Edits
    // with no text field of their own, such as a picked address or currency, thus still count as a
    // change of the form.
    auto* storeField = new FormField(
        QStringLiteral("store"), formBox_, [this] { return QVariant::fromValue(value_->value()); }, {},
        formCard_);
    connect(value_, &RecordNotifier::changed, storeField, &FormField::valueChanged);
    form_->addField(storeField);

    const auto lineEdit = [this](const QString& objectName, const QString& text) {
        auto* input = new QLineEdit(formBox_);
        input->setObjectName(objectName);
        input->setText(text);
        return input;
    };
    name_ = lineEdit(QStringLiteral("storeNameInput"), store->name);
    // textEdited and not textChanged: build() writes into these inputs with setText(), and that
    // must not come back as an edit by the user.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        update([text](const Store& value) { return value.copyWith({.name = text}); });
    });
    subName_ = lineEdit(QStringLiteral("subNameInput"), store->subName);
    connect(subName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        update([text](const Store& value) { return value.copyWith({.subName = text}); });
    });
    email_ = lineEdit(QStringLiteral("storeEmailInput"), store->email);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    FormField* nameField = FormField::forLineEdit(QStringLiteral("store_name"), name_, {});
    FormField* subNameField = FormField::forLineEdit(QStringLiteral("subName"), subName_, {});
    emailField_ = FormField::forIdentifier(QStringLiteral("email"), email_, {});
    connect(email_, &QLineEdit::textEdited, this, [this] {
        // The field's cleaned value is stored, not the raw text. build() compares that same value
        // with the store, so blanks around the e-mail make no difference and the input is not
        // rewritten while the user types.
        const QString email = emailField_->value().toString();
        update([email](const Store& value) { return value.copyWith({.email = email}); });
    });
    form_->addField(nameField);
    form_->addField(subNameField);
    form_->addField(emailField_);

    // Both phone lists share this one future, so they can be built before the country is known.
    const auto country = [this] { return country_.future(); };
    PhoneListField::Options phones{
        QStringLiteral("phone:"),
        QStringLiteral("Phone Number"),
        true,
        QStringLiteral("Add Phone Number"),
        AppIcons::icon(AppIcons::Name::phone, ThemeService::baseTheme().colors.primary, 22),
        QIcon(),
        country,
        [this](QStringList numbers) {
            update([numbers](const Store& value) { return value.copyWith({.phone = numbers}); });
        }};
    phones_ = new PhoneListField(phones, formBox_);
    phones_->setForm(form_);
    const QIcon whatsappLogo(QPixmap::fromImage(SIMProvider(SIMProvider::whatsapp).image()));
    PhoneListField::Options whatsapps{
        QStringLiteral("whatsapp:"),
        QStringLiteral("Whatsapp"),
        false,
        QStringLiteral("Add Whatsapp"),
        whatsappLogo,
        whatsappLogo,
        country,
        [this](QStringList numbers) {
            update([numbers](const Store& value) { return value.copyWith({.whatsapp = numbers}); });
        }};
    whatsapps_ = new PhoneListField(whatsapps, formBox_);
    whatsapps_->setForm(form_);

    address_ = new AddressField(
        QStringLiteral("storeAddressInput"),
        [this](const Address& picked) {
            if (value_) update([picked](const Store& value) { return value.copyWith({.address = picked}); });
        },
        {}, formBox_);
    address_->setOpenable([this] { return canEdit() && address_->input()->isEnabled(); });
    address_->showAddress(store->address);
    // A fixed place in the column for the currency picker, which is replaced by a new one whenever
    // makeCurrencyField() runs.
    currencyBox_ = new QWidget(formBox_);
    new QVBoxLayout(currencyBox_);
    currencyBox_->layout()->setContentsMargins(0, 0, 0, 0);
    makeCurrencyField(store->currency);

    startColumn_ = new QVBoxLayout;
    startColumn_->setSpacing(12);
    startColumn_->addWidget(labelled("Name", nameField));
    startColumn_->addWidget(labelled("Slogan", subNameField));
    startColumn_->addWidget(labelled("Email", emailField_));
    startColumn_->addWidget(labelled("Address", address_));
    startColumn_->addWidget(currencyBox_);
    startColumn_->addStretch(1);
    auto* endColumn = new QVBoxLayout;
    endColumn->setSpacing(12);
    endColumn->addWidget(phones_);
    endColumn->addWidget(whatsapps_);
    endColumn->addStretch(1);
    fieldColumns_ = new QBoxLayout(QBoxLayout::TopToBottom);
    fieldColumns_->setSpacing(20);
    fieldColumns_->addLayout(startColumn_, 1);
    fieldColumns_->addLayout(endColumn, 1);

    avatar_ = new StoreAvatar(
        value_, [this] { return canSave(); }, formBox_);
    auto* column = new QVBoxLayout(formBox_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(avatar_);
    column->addLayout(fieldColumns_);
    danger_ = new DangerZone(
        DangerZone::storeTexts(), [this] { _deleteStore(); }, formBox_);
    danger_->hide();
    column->addSpacing(8);
    column->addWidget(danger_);
    formColumn_->addWidget(storeField);
    // The card may be on screen already, and a child made after its parent was shown starts out
    // hidden.
    storeField->show();
    // The labels made by labelled() have only their keys so far; this call gives them their texts.
    translate();
    applyLook();
}

// Puts a label above a field. A translated label is kept in labels_ with its key, so translate()
// can set it again in another language; the key is held as a bare pointer and must outlive the
// page, as a string literal does.
QWidget* StorePageState::labelled(const char* key, QWidget* field, bool translated) {
    auto* box = new QWidget(formBox_);
    auto* label = new QLabel(box);
    label->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldLabel"));
    label->setBuddy(field);
    if (translated)
        labels_ << std::pair(label, key);
    else
        label->setText(QString::fromLatin1(key));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label);
    column->addWidget(field);
    return box;
}

void StorePageState::makeCurrencyField(const QString& code) {
    currencyShown_ = code;
    // Choosing a currency changes the store, and the rebuild that follows can lead here from the
    // old picker's own callback. deleteLater() lets that callback finish before the picker goes.
    if (currency_) currency_->deleteLater();
    currency_ = new CurrencyPicker(
        code, FieldDecoration{MyString::tr(QStringLiteral("The Currency")), {}, {}},
        [this](const Country& chosen) {
            const QString picked = chosen.currencyCode;
            update([picked](const Store& value) { return value.copyWith({.currency = picked}); });
        });
    currency_->setObjectName(QStringLiteral("storeCurrency"));
    currencyBox_->layout()->addWidget(currency_);
}

void StorePageState::update(const std::function<Store(const Store&)>& change) {
    // Before the form exists there is no copy to change, and the edit is dropped.
    if (!value_) return;
    value_->update(change);
}

void StorePageState::storeChanged() {
    emit storeValueChanged();
    setState();
}

// Takes in a store from outside, and what happens depends on how far the page is. With a form, it
// is merged into the working copy and then passed to the base class; with a store but no form yet,
// it is ignored; with neither, it goes straight to the base class. An empty value changes nothing.
void StorePageState::onStoreChnage(std::optional<Store> value) {
    if (!value) return;
    if (value_) {
        // Another member's save, or this one's coming back: the fields the
        // user has not changed show the stored store; what they typed stays.
        value_->applyRemote(*value);
        avatar_->discardUnsaved();
    } else if (store) {
        // The store being completed stays until the form shows it.
        return;
    }
    StorePageStateBase::onStoreChnage(std::move(value));
}

// Returns true once the store is written, false when nothing was written (a save already running,
// conflicts left open, no store or no role), and throws when the write fails. The first test
// covers both kinds of waiting: settling_ stands for the open conflict dialog, during which cycle_
// has not been reset yet.
QCoro::Task<bool> StorePageState::save() {
    if (saving() || settling_) co_return false;
    QPointer<StorePageState> self(this);
    if (value_ && !value_->conflicts().isEmpty()) {
        settling_ = true;
        auto asking = EditConflictDialog::ask(this, value_->conflicts());
        const std::optional<EditConflictDialog::Choice> choice = co_await std::move(asking);
        if (!self) co_return false;
        settling_ = false;
        // Neither answer: nothing is written and the form keeps what it holds.
        if (!choice || !value_) co_return false;
        value_->settle(*choice == EditConflictDialog::Choice::keepMine);
        avatar_->discardUnsaved();
        // settling_ is already down when settle() changes the copy, so it is asked once more
        // whether another save has begun.
        if (saving()) co_return false;
    }
    cycle_.reset();
    setState();
    // A snapshot: the user can go on typing during the write, and saved() below is told exactly
    // what was written, not what the form holds by then.
    const std::optional<Store> value = formStore();
    std::optional<Role> role;
    // The role comes from the stored store, not from the edited copy. A user who is not among its
    // employees has no role, and the save ends without writing.
    if (store && user) {
        const auto member = store->employees.find(user->uid);
        if (member != store->employees.end()) role = member->second;
    }
    if (!value || !role) {
        cycle_.complete(false);
        setState();
        co_return false;
    }
    // What the pictures replace, as stored before this save.
    const Store before = *store;

    // The failure is kept and thrown again at the end, so the page has left its saving state
    // before the caller hears of it.
    std::exception_ptr failure;
    try {
        auto writing = engine::withinLimit(StoreService::saveStore(*value, *role),
                                           std::chrono::duration_cast<std::chrono::milliseconds>(kSaveLimit));
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page is gone: its members must not be touched, but the caller still learns how the write
    // went.
    if (!self) {
        if (failure) std::rethrow_exception(failure);
        co_return true;
    }
    if (failure) {
        cycle_.completeError(failure);
    } else {
        cycle_.complete(true);
        if (value_) value_->saved(*value);
        if (avatar_) avatar_->committed(before, *value);
    }
    setState();
    if (failure) std::rethrow_exception(failure);
    co_return true;
}

void StorePageState::_save() {
    // The page is passed as a parameter and not captured: the lambda itself is a temporary that is
    // gone after the call, while parameters live on in the coroutine across the wait.
    run([](QPointer<StorePageState> self) -> QCoro::Task<> {
        try {
            auto saving = self->save();
            co_await std::move(saving);
        } catch (...) {
            if (self) CustomBanner::showFailure(self, std::current_exception());
        }
    }(this));
}

// Reads the working copy and asks for the owner role exactly; an admin does not pass.
bool StorePageState::ownsFormStore() const {
    if (!value_ || !user) return false;
    const auto member = value_->value().employees.find(user->uid);
    return member != value_->value().employees.end() && member->second == Role::owner;
}

void StorePageState::_deleteStore() {
    if (deleting_ || !value_) return;
    deleting_ = true;
    setState();
    // The store is handed over by value, so edits made while the deletion is under way do not
    // alter its target. deleting_ blocks a second request and disables the button in build() until
    // this one ends.
    run([](QPointer<StorePageState> self, Store target) -> QCoro::Task<> {
        auto deleting = DeleteStoreDialog::handleDeleteStore(self, std::move(target));
        co_await std::move(deleting);
        if (!self) co_return;
        self->deleting_ = false;
        self->setState();
    }(this, value_->value()));
}

// Saves the new store and leaves for the home page. It does nothing while the store is not full,
// and it moves on only when save() returned true; a false result, such as a conflict left
// unanswered, keeps the user here without a message.
QCoro::Task<> StorePageState::continueFun() {
    const std::optional<Store> value = formStore();
    if (!mounted() || !value || !value->isFullStore()) co_return;
    QPointer<StorePageState> self(this);
    bool saved = false;
    try {
        auto saving = save();
        saved = co_await std::move(saving);
    } catch (...) {
        // The user stays on the page with what they typed.
        if (self) CustomBanner::showFailure(self, std::current_exception());
        co_return;
    }
    if (saved && self && self->mounted()) PageName(PageName::home).goNamed();
}

// Prepares the page for a new store: picks the store to complete, has it written with its products
// when firstStore() finds none, brings a form already on screen in line with it, and sets it as
// the page's store. A second call while one is waiting returns at once.
QCoro::Task<> StorePageState::checkIsNew() {
    if (checkingNew_) co_return;
    checkingNew_ = true;
    QPointer<StorePageState> self(this);
    // Runs however the coroutine ends, an exception included, so a later call is not locked out.
    const auto finished = qScopeGuard([self] {
        if (self) self->checkingNew_ = false;
    });
    const std::optional<QString> permitted = StoreService::storeIDValue();
    // Two layers of optional are flattened here: no value from the service yet and a value that
    // says there is no store both end as empty, and the route's store is tried next.
    std::optional<Store> current = StoreService::store().value().value_or(std::nullopt);
    if (!current) current = routeStore();
    // The current store is used only under the permitted id. With "a" permitted and a current
    // store "b", the target is an empty store made for "a"; with no permitted id it is an empty
    // store made without one.
    const Store target =
        current && permitted && current->id == *permitted ? *current : Store::empty(permitted);

    auto waiting = whileMounted(StoreService::firstStore());
    const std::optional<Store> first = co_await std::move(waiting);
    if (!first) {
        // This write is not waited for, while the products on the next line are.
        engine::detach(StoreService::updateStore(target));
        auto samples = whileMounted(StoreService::newStoreProducts(target));
        co_await std::move(samples);
    }
    if (!permitted || target.id != *permitted) {
        StoreService::changeLocalStoreID(target.id);
        // A form built earlier still holds another store. It is loaded with an empty one under the
        // new id, once it is visible.
        if (formBox_) {
            auto shown = whileMounted(VisibilityContext(formBox_).waitForVisibility());
            co_await std::move(shown);
            value_->load(Store::empty(target.id));
        }
    }
    // Set last, after the waits. If there is no form yet, the next build makes it from this store.
    store = target;
    setState();
}

// Brings every part in line with the current route, window size, rights and working copy. It runs
// after any change and also during a save, so inputs are written only where their text differs,
// which keeps the cursor in place while the user types. The form is made first, as the lines below
// read from it.
void StorePageState::build() {
    const bool wide = desktop();
    const bool isNew = newStore();
    const bool editable = canEdit();
    const bool busy = saving();
    if (store && !formBox_) showForm();

    appBar_->setFixedHeight(kAppBarHeight + (isNew ? kNewStoreBarExtra : 0));
    title_->setText(isNew ? MyString::tr(QStringLiteral("Your new store"))
                          : PageName(PageName::store).trName());
    exit_->setVisible(isNew);
    menu_->setVisible(!isNew && mobile());
    selectStore_->setVisible(wide);
    selectStoreIcon_->setVisible(!wide);
    progressLine_->setVisible(busy && !wide);
    const bool running = busy && wide;
    // Replaced only when a save starts or ends, or the window changes class meanwhile; other
    // rebuilds leave the border as it is.
    if (formBorder_->border().segmentLength().has_value() != running)
        formBorder_->setBorder(runningBorder(running, kFormCardRadius));

    spinner_->setVisible(!formBox_);
    content_->setContentsMargins(wide ? QMargins(24, 16, 24, 32) : QMargins(12, 12, 12, 96));
    // Side by side on large windows, one below the other elsewhere.
    const bool sideBySide = large();
    cards_->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    cards_->setAlignment(formBorder_, sideBySide ? Qt::AlignTop : Qt::Alignment());
    cards_->setAlignment(infoCard_, sideBySide ? Qt::AlignTop : Qt::AlignHCenter);
    // The widest the cards may get together. The 24 is the spacing set on cards_ in makeBody() and
    // has to change with it; a new store hides the info card, so the form's width is enough.
    const int shown =
        isNew ? kFormMaxWidth : kFormMaxWidth + (sideBySide ? 24 + StoreInfoCard::kMaxWidth : 0);
    cardsBox_->setMaximumWidth(shown);
    // Centred, and as wide as the window lets it be.
    const QMargins margins = content_->contentsMargins();
    // With side margins of 12, a viewport of 400 leaves 376, which becomes the stacked info card's
    // minimum width; one of 700 leaves 676, cut to the card's 500. A viewport narrower than the
    // margins gives a negative room, raised to 0.
    const int room = scroll_->viewport()->width() - margins.left() - margins.right();
    cardsBox_->setMinimumWidth(std::clamp(room, 0, shown));
    infoCard_->setMinimumWidth(sideBySide ? 0 : std::clamp(room, 0, int(StoreInfoCard::kMaxWidth)));
    formBorder_->setMaximumHeight(large() ? kLargeMaxHeight : QWIDGETSIZE_MAX);
    infoCard_->setVisible(!isNew);
    // The info card gets the working copy, so unsaved edits stay visible in it.
    infoCard_->showStore(formStore(), editable);
    save_->setBusy(busy);
    placeSaveButton();
    continueRow_->setVisible(isNew);
    continueRow_->layout()->setContentsMargins(wide ? kContinueSideDesktop : kContinueSide, 12,
                                               wide ? kContinueSideDesktop : kContinueSide, 16);
    const std::optional<Store> value = formStore();
    continue_->setEnabled(value && value->isFullStore() && !busy);
    continue_->setBusy(busy && isNew);

    // value is filled whenever value_ exists, so it is read without a test in this block.
    if (value_) {
        fieldColumns_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        for (QWidget* input : std::initializer_list<QWidget*>{name_, subName_, email_, address_->input()})
            input->setEnabled(editable);
        // The inputs show the form's store: what the user typed, and the
        // stored value of every field they left alone.
        for (const auto& [input, text] : {std::pair(name_, value->name), std::pair(subName_, value->subName)})
            if (input->text() != text) input->setText(text);
        // The blanks typed around the e-mail stay in the input; the store holds it without them.
        if (emailField_->value().toString() != value->email) email_->setText(value->email);
        phones_->setNumbers(value->phone, editable);
        whatsapps_->setNumbers(value->whatsapp, editable);
        address_->showAddress(value->address);
        if (currencyShown_ != value->currency) makeCurrencyField(value->currency);
        // The membership may have reached the page after the pictures were
        // laid out (a store just created): the upload buttons follow it.
        avatar_->followUploadRule();
        danger_->setVisible(!isNew && ownsFormStore());
        danger_->deleteButton()->setEnabled(!deleting_);
    }
    applyLook();
}

// Moves the one Save button between two homes: the row above the cards on the desktop, and the
// page itself elsewhere, where it floats over the scroll area. setParent() hides a widget, so the
// visibility has to be set at the very end.
void StorePageState::placeSaveButton() {
    // The store service refuses the save to anyone below admin: no Save to press.
    const bool offered = !newStore() && canSave();
    if (desktop()) {
        if (save_->parentWidget() != saveRow_) {
            save_->setParent(saveRow_);
            // Index 0 puts the button before the stretch, at the start of the row.
            static_cast<QHBoxLayout*>(saveRow_->layout())->insertWidget(0, save_);
        }
        saveRow_->setVisible(offered);
    } else {
        if (save_->parentWidget() != this) {
            saveRow_->layout()->removeWidget(save_);
            save_->setParent(this);
        }
        saveRow_->hide();
        save_->adjustSize();
        // Uses the size adjustSize() has just given. On a page 400 wide with a button of 120,
        // right-to-left gives 400 - 120 - 16 = 264, and left-to-right gives 16.
        const int x = layoutDirection() == Qt::RightToLeft ? width() - save_->width() - 16 : 16;
        save_->move(x, height() - save_->height() - 16);
        save_->raise();
    }
    save_->setVisible(offered);
}

void StorePageState::resizeEvent(QResizeEvent* event) {
    StorePageStateBase::resizeEvent(event);
    // The floating button is in no layout, so it has to be moved by hand when the page's size
    // changes.
    if (!desktop()) placeSaveButton();
    // The cards follow the width.
    setState();
}

void StorePageState::changeEvent(QEvent* event) {
    StorePageStateBase::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    // build() ends in applyLook(), which recolours the icons, and places Save by direction.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange) setState();
}

void StorePageState::translate() {
    selectStore_->setText(MyString::tr(QStringLiteral("Select Store")));
    selectStoreIcon_->setToolTip(MyString::tr(QStringLiteral("Select Store")));
    exit_->setToolTip(MyString::tr(QStringLiteral("Sign Out")));
    continue_->setLabel(MyString::tr(QStringLiteral("Continue")));
    for (const auto& [label, key] : std::as_const(labels_))
        label->setText(MyString::tr(QString::fromLatin1(key)));
    // The picker takes its label when it is made, so a new language needs a new picker with the
    // same currency.
    if (currency_) makeCurrencyField(currencyShown_);
    title_->setText(newStore() ? MyString::tr(QStringLiteral("Your new store"))
                               : PageName(PageName::store).trName());
}

void StorePageState::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    const QColor onSurface = theme.colors.onSurface;
    exit_->setIcon(AppIcons::icon(AppIcons::Name::logout, theme.colors.error, 24));
    selectStore_->setIcon(AppIcons::icon(AppIcons::Name::swapHoriz, theme.colors.primary, 22));
    selectStoreIcon_->setIcon(AppIcons::icon(AppIcons::Name::swapHoriz, onSurface, 24));
    QFont titleFont = theme.textStyle(TextStyleRole::titleLarge).font;
    // The weight depends on the route, which is one reason build() calls this each time.
    if (newStore()) titleFont.setBold(true);
    title_->setFont(titleFont);
}

StorePage::StorePage(const RouterState& state, const QString& pageKey, QWidget* parent)
    : StorePageState(state, parent), pageKey_(pageKey) {}
