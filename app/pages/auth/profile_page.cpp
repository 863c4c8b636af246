/*
 * Builds the profile page and carries edits from its inputs to the stored account. Name, address
 * and phone edits go into profile_, whose change signal makes showProfile() write the record back
 * into the inputs. Form changes also restart a timer, after which _formChange() compares the
 * record with user and sets formDiffers_, the flag that enables Save. Saving validates, settles
 * conflicts, updates the account and then picks a route; the avatar has its own path of pick,
 * crop, upload and link update. The coroutines wait on work that can outlast the page, so they
 * guard each return to it.
 */
#include "pages/auth/profile_page.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "engine/auth/sign_in_error.h"
#include "extensions/my_string.h"
#include "models/my_ui_image.h"
#include "pages/auth/danger_zone.h"
#include "pages/auth/delete_account_dialog.h"
#include "pages/auth/linked_accounts.h"
#include "routing/go_router.h"
#include "routing/navigator.h"
#include "routing/page_name.h"
#include "routing/routing_service.h"
#include "services/geo/geo_coding_service.h"
#include "shared/address_picker/address_picker.h"
#include "shared/avatars/add_photo_button.h"
#include "shared/avatars/simple_avatar.h"
#include "shared/back_button.h"
#include "shared/drawer/my_drawer.h"
#include "shared/forms/edit_conflict_dialog.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/forms/validators.h"
#include "shared/icon_text_button.h"
#include "shared/image_cropper.h"
#include "shared/image_viewer.h"
#include "shared/my_image_picker.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/formatted_line_edit.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_fonts.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kProfileAppBarHeight = 56;
constexpr int kAvatarRadius = 60;
constexpr int kAddPhotoSide = 40;
constexpr int kSaveHeight = 56;

// A text that is empty stands for a value the profile does not have.
bool sameText(const QString& text, const std::optional<QString>& stored) {
    // An empty text matches both nullopt and a stored empty string. "Ann" against nullopt is
    // different, and so is "Ann " against "Ann", since spaces count.
    if (text.isEmpty()) return !stored || stored->isEmpty();
    return stored && *stored == text;
}

// A name or number field of the profile, where an empty text and no value are the same.
RecordField<User> profileText(const QString& label, User::Text User::*member) {
    // The parts are the label, the equality test and the copy from one record to another. A
    // missing value in a becomes empty text first, so the test gives the same answer whichever
    // side lacks the value.
    return {label,
            [member](const User& a, const User& b) {
                return sameText((a.*member).value_or(QString()), b.*member);
            },
            [member](User& into, const User& from) { into.*member = from.*member; }};
}

// The fields whose edits profile_ tracks. E-mail is not among them, and its input is read-only; an
// address is compared as a whole value rather than as text.
QList<RecordField<User>> profileFields() {
    return {profileText(QStringLiteral("First Name"), &User::firstName),
            profileText(QStringLiteral("Last Name"), &User::lastName),
            RecordField<User>::of(QStringLiteral("Address"), &User::address),
            profileText(QStringLiteral("Phone Number"), &User::phoneNumber)};
}

MyIconData profileIcon() {
    MyIconData icon;
    // The icon string must not be empty, as at(0) reads its first UTF-16 unit. That unit is taken
    // as the whole code point, so a glyph that needs a surrogate pair would not fit.
    icon.codePoint = PageName(PageName::profile).icon().at(0).unicode();
    icon.fontFamily = AppFonts::iconFamily;
    return icon;
}

QToolButton* iconButton(const QString& objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFixedSize(40, 40);
    button->setIconSize({24, 24});
    return button;
}

}  // namespace

// Order matters here: card_ comes before the widgets parented to it, and makeForm() fills the
// inputs from profile_. Listening to profile_, translate() and applyLook() come last, because they
// reach into widgets made along the way.
ProfilePageState::ProfilePageState(QWidget* parent)
    : ProfilePageStateBase(parent),
      form_(new Form(this)),
      profile_(new RecordHolder<User>(user.value_or(User{}), profileFields(), this)),
      formChangeTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("ProfilePage"));
    setAutoFillBackground(true);
    formChangeTimer_->setSingleShot(true);
    formChangeTimer_->setInterval(kFormChangeDelay);
    connect(formChangeTimer_, &QTimer::timeout, this, &ProfilePageState::_formChange);
    // Starting a running timer restarts it, so a burst of keystrokes leads to a single
    // _formChange() once the form has been quiet for kFormChangeDelay.
    connect(form_, &Form::changed, formChangeTimer_, qOverload<>(&QTimer::start));

    card_ = new QFrame();
    card_->setObjectName(QStringLiteral("profileCard"));
    card_->setMaximumWidth(kCardMaxWidth);

    // The top row: sign-out on the desktop, language and theme while the profile is incomplete.
    signOut_ = new IconTextButton(card_);
    signOut_->setObjectName(QStringLiteral("signOutButton"));
    signOut_->setFlat(true);
    // The task is detached and captures nothing of the page, so it does not matter whether the
    // page still exists when signing out finishes.
    connect(signOut_, &QPushButton::clicked, this, [] { engine::detach(AuthService::signOut()); });
    language_ = iconButton(QStringLiteral("languageButton"), card_);
    connect(language_, &QToolButton::clicked, this,
            [] { engine::detach(PageName(PageName::changeLang).pushNamed()); });
    theme_ = iconButton(QStringLiteral("themeButton"), card_);
    connect(theme_, &QToolButton::clicked, this, [this] { switchMode(); });
    auto* topRow = new QHBoxLayout();
    topRow->addWidget(signOut_);
    topRow->addStretch(1);
    topRow->addWidget(language_);
    topRow->addWidget(theme_);

    avatarBox_ = new QWidget(card_);
    avatarBox_->setObjectName(QStringLiteral("profileAvatarBox"));
    avatarBox_->setFixedSize(2 * kAvatarRadius, 2 * kAvatarRadius);
    addPhoto_ = new AddPhotoButton(avatarBox_);
    addPhoto_->setObjectName(QStringLiteral("profileAddPhoto"));
    // Puts the button in the bottom right corner: 2 * 60 - 40 = 80, so it covers 80 to 120 in both
    // directions and ends flush with the box.
    addPhoto_->setGeometry(2 * kAvatarRadius - kAddPhotoSide, 2 * kAvatarRadius - kAddPhotoSide,
                           kAddPhotoSide, kAddPhotoSide);
    addPhoto_->setOpen(true);
    connect(addPhoto_, &AddPhotoButton::clicked, this, &ProfilePageState::updateImage);

    save_ = new IconTextButton(card_);
    save_->setObjectName(QStringLiteral("profileSave"));
    save_->setMinimumHeight(kSaveHeight);
    // Nothing differs from the stored profile yet; build() enables the button from formDiffers_.
    save_->setEnabled(false);
    connect(save_, &QPushButton::clicked, this, &ProfilePageState::_save);

    linked_ = new LinkedAccounts(card_);
    danger_ = new DangerZone([this] { _deleteAccount(); }, card_);

    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(24, 16, 24, 32);
    column->setSpacing(16);
    column->addLayout(topRow);
    column->addWidget(avatarBox_, 0, Qt::AlignHCenter);
    column->addWidget(makeForm());
    column->addWidget(save_);
    column->addSpacing(8);
    column->addWidget(linked_);
    column->addSpacing(8);
    column->addWidget(danger_);

    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("profileBody"));
    bodyLayout_ = new QVBoxLayout(body);
    auto* bodyLayout = bodyLayout_;
    auto* centred = new QHBoxLayout();
    centred->addStretch(1);
    // With stretches of 1, 100 and 1 the card takes nearly all the width: of 510 pixels it gets
    // about 500. Once kCardMaxWidth stops it growing, the two outer stretches share the rest
    // equally and keep it centred.
    centred->addWidget(card_, 100);
    centred->addStretch(1);
    bodyLayout->addLayout(centred);
    bodyLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("profileScroll"));
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeAppBar());
    layout->addWidget(scroll, 1);

    // Connected only now, because showProfile() uses the name, e-mail, address and phone inputs
    // without null checks.
    connect(profile_, &RecordNotifier::changed, this, &ProfilePageState::showProfile);
    translate();
    applyLook();
}

ProfilePageState::~ProfilePageState() = default;

QWidget* ProfilePageState::makeAppBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(kProfileAppBarHeight);
    back_ = new BackButton(bar);
    title_ = new QLabel(bar);
    title_->setObjectName(QStringLiteral("profileTitle"));
    title_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    title_->setAlignment(Qt::AlignCenter);
    // A second sign-out button for narrow windows. build() shows exactly one of this and signOut_.
    barSignOut_ = new IconTextButton(bar);
    barSignOut_->setObjectName(QStringLiteral("barSignOutButton"));
    barSignOut_->setFlat(true);
    connect(barSignOut_, &QPushButton::clicked, this, [] { engine::detach(AuthService::signOut()); });
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(back_);
    row->addWidget(title_, 1);
    row->addWidget(barSignOut_);
    return bar;
}

// Creates the inputs, wraps them in form fields with their rules and ties them to profile_. The
// visible captions stay empty until translate() runs.
QWidget* ProfilePageState::makeForm() {
    auto* box = new QWidget(card_);
    const auto lineEdit = [box](const QString& name, const std::optional<QString>& text) {
        auto* input = new QLineEdit(box);
        input->setObjectName(name + QStringLiteral("Input"));
        input->setText(text.value_or(QString()));
        return input;
    };
    // Length is counted in UTF-16 units, as QString::size() does, so a character outside the Basic
    // Multilingual Plane, such as most emoji, uses up two.
    const QList<Validator> nameRules{Validators::required(),
                                     Validators::maxLength(kNameMaxLength, LengthUnit::Utf16CodeUnits)};
    const User& shown = profile_->value();
    firstName_ = lineEdit(QStringLiteral("firstName"), shown.firstName);
    lastName_ = lineEdit(QStringLiteral("lastName"), shown.lastName);
    email_ = lineEdit(QStringLiteral("email"), shown.email);
    // textEdited fires for typing but not for setText(), so what showProfile() writes into the
    // input does not come back as a user's edit.
    connect(firstName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        profile_->update([text](const User& value) { return value.copyWith({.firstName = text}); });
    });
    connect(lastName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        profile_->update([text](const User& value) { return value.copyWith({.lastName = text}); });
    });
    email_->setReadOnly(true);
    // The action starts with an empty icon; showBadge() supplies the coloured one.
    badge_ = email_->addAction(QIcon(), QLineEdit::TrailingPosition);
    badge_->setObjectName(QStringLiteral("verificationBadge"));
    connect(badge_, &QAction::triggered, this, &ProfilePageState::tapBadge);

    FormField* firstName = FormField::forLineEdit(QStringLiteral("firstName"), firstName_, nameRules);
    FormField* lastName = FormField::forLineEdit(QStringLiteral("lastName"), lastName_, nameRules);
    FormField* email = FormField::forLineEdit(QStringLiteral("email"), email_,
                                              {Validators::required(), Validators::email()});
    // The address field: read-only, opening the picker.
    QWidget* address = AddressPicker::build(
        [this](const MyBuildContext& context, std::function<void()> open) {
            // The picker hands over the function that opens it; addressField() stores it, so that
            // clicks, keys and the move on from the e-mail field can all use it.
            return addressField(context, std::move(open));
        },
        MyBuildContext(this), addressValue(),
        [this](std::optional<Address> picked) { addressPicked(picked); });

    FormBuilderPhoneField::Options phoneOptions;
    phoneOptions.initialValue = shown.phoneNumber.value_or(QString());
    phoneOptions.validator = Validators::required();
    phone_ = FormBuilderPhoneField::waitForCounteryFormBuilderPhoneField(
        GeoCodingService::ipCountry(),
        FieldDecoration{MyString::tr(QStringLiteral("Phone Number")), QString(), std::nullopt},
        QStringLiteral("phoneNumber"), phoneOptions);
    phone_->setParent(box);
    connect(phone_->field(), &FormField::valueChanged, this, [this] {
        const QString number = phone_->field()->value().toString();
        // A number equal to the record's stops here, so one put in by showProfile() is not written
        // back, and an empty box does not turn a missing number into an empty string.
        if (sameText(number, profile_->value().phoneNumber)) return;
        profile_->update([number](const User& value) { return value.copyWith({.phoneNumber = number}); });
    });

    // qobject_cast gives null for anything that is not a FormField, so the picker has to return
    // the field made by addressField() itself, not a wrapper around it.
    for (FormField* each : std::initializer_list<FormField*>{
             firstName, lastName, email, qobject_cast<FormField*>(address), phone_->field()})
        form_->addField(each);
    // Enter moves on through the form.
    connect(firstName_, &QLineEdit::returnPressed, lastName_, [this] { lastName_->setFocus(); });
    connect(lastName_, &QLineEdit::returnPressed, email_, [this] { email_->setFocus(); });
    connect(email_, &QLineEdit::returnPressed, this, [this] {
        address_->setFocus();
        // With an address already chosen, Enter only moves the focus; the picker opens by itself
        // only when there is none.
        if (addressValue()) return;
        // Using the page as context drops the timer if the page is destroyed first, and the opener
        // is tested again when the timer fires.
        QTimer::singleShot(kPickerDelay, this, [this] {
            if (_openMapPicker) _openMapPicker();
        });
    });

    auto* names = new QHBoxLayout();
    names->setSpacing(16);
    names->addWidget(labelled("First Name", firstName), 1);
    names->addWidget(labelled("Last Name", lastName), 1);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(names);
    column->addWidget(labelled("Email", email));
    column->addWidget(labelled("Address", address));
    column->addWidget(phone_);
    return box;
}

QWidget* ProfilePageState::addressField(const MyBuildContext&, std::function<void()> open) {
    _openMapPicker = std::move(open);
    address_ = new QLineEdit();
    address_->setObjectName(QStringLiteral("addressInput"));
    address_->setReadOnly(true);
    address_->setText(addressValue() ? addressValue()->display_name.value_or(QString()) : QString());
    // QLineEdit has no clicked signal, so eventFilter() watches for the clicks and keys that open
    // the picker.
    address_->installEventFilter(this);
    auto* field =
        new FormField(QStringLiteral("address"), address_,
                      [this] { return addressValue() ? QVariant::fromValue(*addressValue()) : QVariant(); },
                      {Validators::required()});
    // Resetting goes back to the address in profile_->loaded(). The member is assigned directly,
    // so a stored nullopt clears the address as well.
    field->setResetter([this] {
        const std::optional<Address> stored = profile_->loaded().address;
        profile_->update([stored](User value) {
            value.address = stored;
            return value;
        });
    });
    return field;
}

FormField* ProfilePageState::field(const QString& name) const {
    return form_->field(name);
}

QWidget* ProfilePageState::labelled(const char* labelKey, QWidget* field) {
    auto* box = new QWidget();
    auto* label = new QLabel(box);
    label->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldLabel"));
    // The label is filed with its translation key instead of getting a text here; translate()
    // fills it at the end of the constructor and again on a language change.
    labels_ << std::pair(label, labelKey);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label);
    column->addWidget(field);
    return box;
}

// No address means that nothing was picked, and the record stays as it is. Otherwise only the
// record is updated: its change signal leads to showProfile(), which puts the display name into
// the line edit.
void ProfilePageState::addressPicked(std::optional<Address> address) {
    if (!address) return;
    profile_->update([&address](const User& value) { return value.copyWith({.address = *address}); });
    phone_->field()->digitsBox()->setFocus();
}

// Opens the picker on a left click or on Return, Enter or Space in the address line. Neither
// branch returns early, so the event still goes to the base class, which decides whether the line
// edit receives it. The casts hold only because the event type is tested first.
bool ProfilePageState::eventFilter(QObject* watched, QEvent* event) {
    if (watched == address_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && _openMapPicker)
        _openMapPicker();
    if (watched == address_ && event->type() == QEvent::KeyPress && _openMapPicker) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) _openMapPicker();
    }
    return ProfilePageStateBase::eventFilter(watched, event);
}

// Having no user counts as incomplete, just like a user who has not finished signing up. build()
// relies on this to choose which controls to show.
bool ProfilePageState::completeMode() const {
    return user && user->isSignedUp();
}

void ProfilePageState::firstFrame() {
    // Without a loaded user there is nothing to judge, so neither field errors nor the reminder
    // appear.
    if (!user || user->uid.isEmpty()) return;
    // Empty required fields show their errors at once.
    form_->validate();
    if (!user->isSignedUp())
        CustomBanner::show(this, MyString::tr(QStringLiteral("You have to fill your profile")),
                           ToastificationType::info);
}

// A nullopt leaves profile_ as it stands. The same uid is merged into the record, while a
// different uid means another account, whose profile is loaded in place of the old one.
void ProfilePageState::onUserChnage(std::optional<User> value) {
    if (value) {
        // Another device's save, or this one's coming back: the fields the
        // user has not changed show the stored profile; what they typed stays.
        if (value->uid == profile_->value().uid)
            profile_->applyRemote(*value);
        else
            profile_->load(*value);
    }
    // The value is moved away here, so profile_ has to take it beforehand. _formChange() is then
    // called directly rather than through the timer, so that the Save button follows the new
    // stored profile at once.
    ProfilePageStateBase::onUserChnage(std::move(value));
    _formChange();
}

void ProfilePageState::showProfile() {
    const User& shown = profile_->value();
    // setText() moves the cursor to the end, so it is called only when the text really differs.
    // Typing an "n" into the middle of "Ana" updates the record to "Anna", which equals the input,
    // and the cursor stays where it was.
    for (const auto& [input, text] : {std::pair(firstName_, shown.firstName),
                                      std::pair(lastName_, shown.lastName), std::pair(email_, shown.email)})
        if (input->text() != text.value_or(QString())) input->setText(text.value_or(QString()));
    const QString place = addressValue() ? addressValue()->display_name.value_or(QString()) : QString();
    if (address_->text() != place) address_->setText(place);
    if (!sameText(phone_->field()->value().toString(), shown.phoneNumber))
        phone_->field()->showNumber(shown.phoneNumber.value_or(QString()));
    // The address field reads its value from profile_, and nothing in its line edit announces a
    // change, so the signal is sent for it here.
    if (FormField* addressField = field(QStringLiteral("address"))) emit addressField->valueChanged();
}

void ProfilePageState::_formChange() {
    if (!user) return;
    const User& shown = profile_->value();
    // Missing and empty texts count as equal: clearing a phone number the account never had leaves
    // formDiffers_ false. The e-mail is taken from its input because the tracked fields do not
    // include it.
    const bool same = sameText(shown.firstName.value_or(QString()), user->firstName) &&
                      sameText(shown.lastName.value_or(QString()), user->lastName) &&
                      shown.address == user->address &&
                      sameText(shown.phoneNumber.value_or(QString()), user->phoneNumber) &&
                      sameText(email_->text(), user->email);
    setState([this, same] { formDiffers_ = !same; });
}

void ProfilePageState::_save() {
    // settling_ is true while the conflict dialog waits for an answer, so a second press cannot
    // open another one.
    if (!user || settling_) return;
    if (!form_->validate()) {
        FormField* invalid = form_->firstInvalidField();
        if (!invalid) return;
        // The phone field consists of several parts, so the focus goes to its digits box instead
        // of to the field's input.
        if (invalid == phone_->field())
            phone_->field()->digitsBox()->setFocus();
        else
            invalid->input()->setFocus();
        if (!invalid->errorText().isEmpty()) CustomBanner::showError(this, invalid->errorText());
        return;
    }
    run(settleThenSave());
}

// Settles conflicts before anything is written, then puts together the user to store and hands it
// to save(). It expects the form to have passed validation, which _save() checks first.
QCoro::Task<> ProfilePageState::settleThenSave() {
    if (!profile_->conflicts().isEmpty()) {
        settling_ = true;
        QPointer<ProfilePageState> self(this);
        auto asking = EditConflictDialog::ask(this, profile_->conflicts());
        const std::optional<EditConflictDialog::Choice> choice = co_await std::move(asking);
        // The dialog is awaited without whileMounted(), so the page may have gone in the meantime;
        // settling_ may be cleared only if it still exists.
        if (!self) co_return;
        settling_ = false;
        // Neither answer: nothing is written and the form keeps what it holds.
        if (!choice) co_return;
        profile_->settle(*choice == EditConflictDialog::Choice::keepMine);
    }
    // Tested again although _save() did so, because the account can change while the dialog is
    // open.
    if (!user) co_return;
    // The names are saved, and then shown, without the spaces around them.
    profile_->update([](const User& value) {
        // "  Ann " becomes "Ann". The change goes through the record, so showProfile() puts the
        // trimmed names into the inputs as well.
        return value.copyWith({.firstName = value.firstName.value_or(QString()).trimmed(),
                               .lastName = value.lastName.value_or(QString()).trimmed()});
    });
    const User& shown = profile_->value();
    // Starts from user rather than from the record, so whatever this form does not edit keeps the
    // value it has there.
    User changed = user->copyWith({.address = shown.address,
                                   .email = email_->text(),
                                   .firstName = shown.firstName,
                                   .lastName = shown.lastName,
                                   .phoneNumber = phone_->field()->value().toString()});
    auto saving = save(std::move(changed));
    co_await std::move(saving);
}

// Takes the user by value, since the coroutine needs it again after the wait, when the caller's
// object has been moved from.
QCoro::Task<> ProfilePageState::save(User changed) {
    setState([this] { saving_ = true; });
    try {
        auto updating = whileMounted(AuthService::updateUser(changed));
        co_await std::move(updating);
    } catch (const PageGone&) {
        // The page no longer exists, so neither setState() nor a banner may be used. This handler
        // has to stand before the general one, which would use both.
        throw;
    } catch (...) {
        setState([this] { saving_ = false; });
        CustomBanner::showFailure(this, std::current_exception());
        co_return;
    }
    // Reached only when the update succeeded. After a failure the record keeps the user's edits as
    // they were, and saving can be tried again.
    profile_->saved(changed);
    setState([this] { saving_ = false; });
    // The start route is worked out again after the save, as the stored profile may now be
    // complete.
    auto starting = whileMounted(RoutingService::initRoute());
    const QString start = co_await std::move(starting);
    // Beside the drawer the profile is one page among others: the user stays.
    if (MyDrawer::isVisible()) co_return;
    if (GoRouter* router = RoutingService::router()) router->go(start);
}

void ProfilePageState::updateImage() {
    // One change at a time: the flag stays set from the first step until Settle clears it.
    if (avatarBusy_) return;
    run(changeImage());
}

QCoro::Task<> ProfilePageState::changeImage() {
    if (!user) co_return;
    // Copied before the first wait, so the upload path belongs to the account that began the
    // change even if user is replaced meanwhile.
    const QString uid = user->uid;
    setState([this] { avatarBusy_ = true; });
    // Whatever ends the change, the avatar stops waiting.
    struct Settle {
        // The coroutine's frame can outlive the page, so the guard holds a QPointer and does
        // nothing once the page is gone.
        QPointer<ProfilePageState> page;
        ~Settle() {
            if (!page) return;
            // The upload is dropped before setState(), so that showAvatar() finds neither an
            // upload nor a busy flag and draws the plain avatar.
            page->upload_.reset();
            page->setState([p = page.data()] { p->avatarBusy_ = false; });
        }
    } settle{this};
    try {
        auto picking = whileMounted(MyImagePicker::pickImage(
            MyBuildContext(this), MyString::tr(QStringLiteral("Change Profile Image")), QSize(300, 300),
            CameraDevice::front));
        const std::optional<QString> file = co_await std::move(picking);
        // No file, no crop and no image data all end the change quietly: no banner is shown, and
        // the guard's destructor restores the avatar.
        if (!file) co_return;
        auto cropping = whileMounted(ImageCropper::cropProfile(MyBuildContext(this), *file));
        const std::optional<MyCropImageResult> crop = co_await std::move(cropping);
        if (!crop) co_return;
        const std::optional<QByteArray> bytes = crop->data();
        if (!bytes || bytes->isEmpty()) co_return;
        // The path depends on the uid alone: for "abc" it is "users/abc/avatar.png", so each new
        // picture goes to the same place as the one before. The upload is kept in a member because
        // showAvatar() reads its progress.
        upload_ = UploadFileStream::updateBytes(
            *bytes, MyUiImage::metadata(),
            QStringLiteral("users/") + uid + QStringLiteral("/avatar") + QStringLiteral(".png"));
        // With upload_ set, the avatar moves from plain waiting to showing the upload's progress.
        setState();
        auto uploading = whileMounted(upload_->downloadUrl());
        const QString link = co_await std::move(uploading);
        // The account gets the link only after the upload has delivered it, so a failed upload
        // leaves the old avatar in place.
        auto saving = whileMounted(AuthService::updateImageUrl(link));
        co_await std::move(saving);
    } catch (const PageGone&) {
        throw;
    } catch (...) {
        CustomBanner::showFailure(this, std::current_exception());
    }
}

void ProfilePageState::_deleteAccount() {
    DeleteAccountDialog::open(this);
}

void ProfilePageState::tapBadge() {
    // Having no user is treated like an unverified account and goes on to the warning below.
    if (user && user->active) {
        CustomBanner::show(this, MyString::tr(QStringLiteral("Your account is Verified")),
                           ToastificationType::success);
        return;
    }
    ToastOptions options;
    // The banner's close button is replaced by one that closes the banner and then requests
    // another verification e-mail. That request is detached, so it does not depend on the banner
    // or the page.
    options.closeButtonBuilder = [](QWidget* parent, std::function<void()> close) -> QWidget* {
        auto* resend = new QPushButton(MyString::tr(QStringLiteral("Resend email")), parent);
        resend->setObjectName(QStringLiteral("resendEmailButton"));
        resend->setFlat(true);
        QObject::connect(resend, &QPushButton::clicked, resend, [close] {
            close();
            engine::detach(AuthService::sendEmailVerification());
        });
        return resend;
    };
    CustomBanner::show(
        this,
        MyString::tr(QStringLiteral("your account is not verified yet weve sent you a verification "
                                    "email please check your email")),
        ToastificationType::warning, options);
}

// Puts the page's state onto widgets that already exist; only the avatar may be created anew. An
// incomplete profile shows the language and theme buttons, a complete one the linked accounts and
// the danger zone.
void ProfilePageState::build() {
    const bool wide = desktop();
    const bool complete = completeMode();
    signOut_->setVisible(wide);
    barSignOut_->setVisible(!wide);
    language_->setVisible(!complete);
    theme_->setVisible(!complete);
    linked_->setVisible(complete);
    danger_->setVisible(complete);
    // A page outside any navigator, or at the bottom of its stack, has nothing to go back to and
    // hides the button.
    const Navigator* navigator = Navigator::of(this);
    back_->setVisible(navigator && navigator->canPop());
    save_->setEnabled(formDiffers_);
    showAvatar();
    showBadge();
    // The card's style and margins depend on desktop(), which may have changed since the last
    // call.
    applyLook();
}

void ProfilePageState::showAvatar() {
    const std::optional<QString> link = user ? user->avatar : std::nullopt;
    // Waiting without progress covers picking and cropping. The pair (loading, uploading) runs
    // from (true, false) to (false, true) when the upload starts, and ends at (false, false).
    const bool loading = avatarBusy_ && !upload_;
    const auto shown = std::make_tuple(link, loading, upload_.has_value());
    addPhoto_->setOpen(!upload_);
    // The avatar is recreated only when the link or the phase has changed; otherwise each state
    // change, such as an edit that enables Save, would throw away a picture already shown.
    if (avatarShown_ == shown) return;
    avatarShown_ = shown;
    delete avatar_;
    SimpleAvatar::Options options;
    QColor background = ThemeService::baseTheme().colors.primary;
    background.setAlphaF(0.1);
    options.backgroundColor = background;
    options.iconData = profileIcon();
    if (upload_) options.stream = upload_->progress();
    options.tag = user ? std::optional(user->uid) : std::nullopt;
    // The link is captured by value, so a press opens the picture this avatar was made for.
    // Without a loaded picture the viewer gets a null image along with the link.
    options.onPressed = [link](std::optional<QPixmap> picture) {
        if (!link || link->isEmpty()) return;
        PageName::NavigationOptions navigation;
        navigation.extra =
            QVariant::fromValue(PhotoViewerArgs(*link, picture ? picture->toImage() : QImage()));
        engine::detach(PageName(PageName::imageViewer).pushNamed(navigation));
    };
    avatar_ = new SimpleAvatar(loading, link, kAvatarRadius, options, avatarBox_);
    avatar_->setObjectName(QStringLiteral("profileAvatar"));
    avatar_->setGeometry(0, 0, 2 * kAvatarRadius, 2 * kAvatarRadius);
    // A child added to a parent that is already visible stays hidden until it is shown. It also
    // lies above its older siblings, so the photo button has to be raised over it again.
    avatar_->show();
    addPhoto_->raise();
}

void ProfilePageState::showBadge() {
    const bool verified = user && user->active;
    const QColor colour = verified ? ThemeService::baseTheme().colors.primary : MaterialColors::grey;
    badge_->setIcon(AppIcons::icon(AppIcons::Name::verifiedUser, colour, 22));
    // Keeps the state readable on the action itself, where otherwise only the icon's colour would
    // tell.
    badge_->setProperty("verified", verified);
}

void ProfilePageState::changeEvent(QEvent* event) {
    ProfilePageStateBase::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) {
        // The avatar's background colour is fixed when it is created, and the remembered state
        // does not include the theme. Forgetting that state makes showAvatar() build a new avatar
        // in the new colours.
        avatarShown_.reset();
        setState();
    }
}

void ProfilePageState::translate() {
    // A change event can arrive while the constructor is still running. The title is made after
    // the form and the buttons, so once it exists the other widgets used here do too.
    if (!title_) return;
    title_->setText(PageName(PageName::profile).trName());
    for (const auto& [label, key] : std::as_const(labels_))
        label->setText(MyString::tr(QString::fromLatin1(key)));
    address_->setPlaceholderText(MyString::tr(QStringLiteral("Please pick your address")));
    // The phone field's own label was made with the text of its time.
    for (QLabel* label : phone_->field()->findChildren<QLabel*>())
        if (label->buddy() == phone_->field()->digitsBox())
            label->setText(MyString::tr(QStringLiteral("Phone Number")));
    for (QPushButton* button : {signOut_, barSignOut_})
        button->setText(MyString::tr(QStringLiteral("Sign Out")));
    save_->setText(MyString::tr(QStringLiteral("Save")));
    language_->setToolTip(PageName(PageName::changeLang).trName());
    badge_->setToolTip(MyString::tr(QStringLiteral("Email")));
}

void ProfilePageState::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    const QString cardStyle = desktop()
                                  ? QStringLiteral(
                                        "QFrame#profileCard { background: %1; border: 1px solid %2;"
                                        " border-radius: 24px; }")
                                        .arg(theme.colors.surface.name(), theme.colors.border.name())
                                  : QStringLiteral("QFrame#profileCard { background: %1; border: none; }")
                                        .arg(theme.colors.background.name());
    // Setting a style sheet makes Qt restyle the card and its children, so an unchanged one is
    // skipped; this method runs on every build().
    if (card_->styleSheet() != cardStyle) card_->setStyleSheet(cardStyle);
    // Narrow windows give the form all the width they have.
    card_->layout()->setContentsMargins(desktop() ? QMargins(24, 16, 24, 32) : QMargins(4, 8, 4, 24));
    bodyLayout_->setContentsMargins(desktop() ? QMargins(16, 8, 16, 40) : QMargins(12, 4, 12, 24));
    const QColor onSurface = theme.colors.onSurface;
    for (QPushButton* button : {signOut_, barSignOut_}) {
        button->setIcon(AppIcons::icon(AppIcons::Name::logout, theme.colors.error, 20));
        const QString style = QStringLiteral("QPushButton { color: %1; }").arg(theme.colors.error.name());
        if (button->styleSheet() != style) button->setStyleSheet(style);
    }
    language_->setIcon(AppIcons::icon(AppIcons::Name::language, onSurface, 24));
    // The icon shows the mode that is active now, not the one a click would switch to.
    theme_->setIcon(
        AppIcons::icon(isDark ? AppIcons::Name::darkMode : AppIcons::Name::lightMode, onSurface, 24));
    save_->setIcon(AppIcons::icon(AppIcons::Name::check, theme.colors.onPrimary, 22));
    title_->setFont(theme.textStyle(TextStyleRole::titleLarge).font);
}

// pageKey_ is set only after the ProfilePageState constructor has built the whole page, so nothing
// in that constructor can rely on it.
ProfilePage::ProfilePage(const QString& pageKey, QWidget* parent)
    : ProfilePageState(parent), pageKey_(pageKey) {}
