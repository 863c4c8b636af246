/*
 * Lets the signed-in user change the password, or set a first one when the account has no password
 * provider. The constructor builds the widgets of both variants; changeMode() decides which of
 * them build() shows, which fields _submit() checks and which text the button bears. A press goes
 * through _submit(), which validates and marks the page busy, to submit(), a coroutine that awaits
 * AuthService, clears the busy mark and reports in a banner. Texts and look are set apart from the
 * building, so they can be redone when the language or palette changes.
 */
#include "pages/auth/change_password_page.h"
#include "widgets/theme_style_sheet.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "models/my_fb_user.h"
#include "pages/auth/widgets/auth_app_bar.h"
#include "pages/auth/widgets/auth_card.h"
#include "pages/auth/widgets/auth_fields.h"
#include "pages/auth/widgets/auth_icon.h"
#include "pages/auth/widgets/busy_button.h"
#include "pages/auth/widgets/password_field.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "routing/leave_page.h"
#include "services/auth_service.h"
#include "services/failure_text.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/forms/validators.h"
#include "shared/toasts/custom_banner.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kButtonFontSize = 16;
constexpr int kButtonHeight = 52;

}  // namespace

ChangePasswordPageState::ChangePasswordPageState(QWidget* parent)
    : ChangePasswordPageStateBase(parent), form_(new Form(this)) {
    setObjectName(QStringLiteral("ChangePasswordPage"));
    setAutoFillBackground(true);
    // A stream without a value is treated like one that says nobody is signed in. This must come
    // before translate() below, whose button text depends on changeMode().
    firebaseUser = AuthService::firebaseUserStream().value().value_or(std::nullopt);

    appBar_ = new AuthAppBar(this);
    card_ = new AuthCard(kCardMaxWidth, this);
    icon_ = AuthIcon::make(AppIcons::Name::password);

    // Built in both modes and hidden by build() when there is no password to ask for; _submit()
    // then skips its required rule.
    oldPasswordField_ = passwordField(QStringLiteral("old_password"), "Current Password", oldPassword_,
                                      {Validators::required()});
    noPasswordBox_ = new QWidget;
    noPasswordTitle_ = new QLabel(noPasswordBox_);
    noPasswordTitle_->setObjectName(QStringLiteral("noPasswordTitle"));
    noPasswordText_ = new QLabel(noPasswordBox_);
    noPasswordText_->setObjectName(QStringLiteral("noPasswordText"));
    ThemeStyleSheet::setStyleProperty(noPasswordText_, ThemeStyleSheet::kRoleProperty, "secondaryText");
    auto* noPassword = new QVBoxLayout(noPasswordBox_);
    noPassword->setContentsMargins(0, 0, 0, 8);
    noPassword->setSpacing(6);
    for (QLabel* label : {noPasswordTitle_, noPasswordText_}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        noPassword->addWidget(label);
    }
    // The length counts UTF-16 code units, so a character outside the basic plane, such as most
    // emoji, counts as two.
    FormField* password = passwordField(
        QStringLiteral("password"), "New Password", password_,
        {Validators::required(), Validators::minLength(kMinPasswordLength, LengthUnit::Utf16CodeUnits)});
    // The rule gets a function, not a text, so it compares with what the new password field holds
    // when the check runs.
    FormField* confirm = passwordField(
        QStringLiteral("confirm_password"), "Confirm Password", confirm_,
        {Validators::required(), Validators::equalsText([this] { return password_->text(); },
                                                        QStringLiteral("Passwords do not match"))});
    submit_ = new BusyButton(kButtonFontSize, kButtonHeight);
    submit_->setObjectName(QStringLiteral("changePasswordSubmit"));
    connect(submit_, &QPushButton::clicked, this, &ChangePasswordPageState::_submit);
    // Enter walks from the current password to the new one and on to the confirmation, where it
    // submits like the button does.
    connect(oldPassword_, &QLineEdit::returnPressed, password_, [this] { password_->setFocus(); });
    connect(password_, &QLineEdit::returnPressed, confirm_, [this] { confirm_->setFocus(); });
    connect(confirm_, &QLineEdit::returnPressed, this, &ChangePasswordPageState::_submit);

    // The elements come in one after the other.
    QVBoxLayout* column = card_->column();
    column->setSpacing(16);
    // Delays in units of kStep: icon 0, current password and no-password box both 1, new password
    // 2, confirmation 3, button 4.
    int step = 0;
    for (QWidget* element : std::initializer_list<QWidget*>{icon_, oldPasswordField_, noPasswordBox_,
                                                            password, confirm, submit_}) {
        StaggeredEntrance::addTo(column, element, StaggeredEntrance::kStep * step);
        // The two that share a place come in together.
        if (element != oldPasswordField_) ++step;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar_);
    layout->addWidget(card_, 1);
    // Called directly so that the page has its texts and look before any build or change event.
    translate();
    applyLook();
}

ChangePasswordPageState::~ChangePasswordPageState() = default;

// Makes the input, hands it back through the reference and registers its field with the form. The
// label is stored with its untranslated key so that translate() can redo it; only the pointer is
// kept, so the key must outlive the page, as a string literal does.
FormField* ChangePasswordPageState::passwordField(const QString& name, const char* labelKey,
                                                  PasswordField*& input, QList<Validator> rules) {
    input = new PasswordField;
    input->setObjectName(name + QStringLiteral("Input"));
    FormField* field = FormField::forLineEdit(name, input, std::move(rules));
    labels_ << std::pair(AuthFields::addLabel(field), labelKey);
    form_->addField(field);
    return field;
}

FormField* ChangePasswordPageState::field(const QString& name) const {
    return form_->field(name);
}

// False without a user as well, which puts the page in the mode for setting a first password.
bool ChangePasswordPageState::changeMode() const {
    return firebaseUser && MyFBUser::has_password_provider(firebaseUser->providers);
}

// Checks every field that applies, even after one has failed, and then moves the focus to the
// first that failed. A press of Enter reaches this without the button, so the busy test is needed
// besides disabling it.
void ChangePasswordPageState::_submit() {
    if (busy_) return;
    const bool change = changeMode();
    // The current password belongs to the form in change mode only.
    bool valid = true;
    FormField* firstInvalid = nullptr;
    for (FormField* each : form_->fields()) {
        if (!change && each == oldPasswordField_) continue;
        if (each->validate()) continue;
        valid = false;
        if (!firstInvalid) firstInvalid = each;
    }
    if (!valid) {
        firstInvalid->input()->setFocus();
        return;
    }
    setState([this] { busy_ = true; });
    // No second press while this one runs, from now on.
    submit_->setEnabled(false);
    submit_->setBusy(true);
    // The texts are passed by value and live in the coroutine, so it no longer depends on the
    // input fields. In set mode the old password is empty, which is how submit() tells the two
    // cases apart.
    run(submit(change ? oldPassword_->text() : QString(), password_->text()));
}

QCoro::Task<> ChangePasswordPageState::submit(QString oldPassword, QString password) {
    // A change that succeeds signs the user out, which may take this page
    // away before the answer arrives here: the answer is then said over the
    // window, and nothing of the page is touched.
    QPointer<ChangePasswordPageState> page(this);
    QPointer<QWidget> window(this->window());
    // Kept beyond the catch so that success and failure both pass through the clearing of the busy
    // mark and the choice of where to show the banner.
    std::exception_ptr failure;
    try {
        if (!oldPassword.isEmpty()) {
            auto changing = AuthService::changePassword(oldPassword, password);
            co_await std::move(changing);
        } else {
            auto setting = AuthService::setPassword(password);
            co_await std::move(setting);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The guarded pointer is tested first, since mounted() may be asked only of a page that still
    // exists. A page that exists but is no longer mounted counts as gone too.
    const bool shown = page && page->mounted();
    const QWidget* context = shown ? static_cast<const QWidget*>(page.data()) : window.data();
    // Cleared after a failure too, so the user can correct the input and try again.
    if (shown) page->setState([state = page.data()] { state->busy_ = false; });
    // Page and window are both gone: there is nowhere left to show the outcome.
    if (!context) co_return;
    if (failure) {
        // The sign-in client's refusal says what went wrong; anything else is ours.
        QString text;
        if (FailureText::isSignInFailure(failure)) {
            text = FailureText::messageOf(failure, true);
            // Used when the failure carries no message, so the banner does not come up blank for
            // that reason.
            if (text.isEmpty()) text = FailureText::of(failure);
        } else {
            text = MyString::tr(QStringLiteral("Error changing password"));
        }
        CustomBanner::showError(context, text);
        co_return;
    }
    // Shown before leaving, while the page that may serve as its context is still in place.
    CustomBanner::show(context, MyString::tr(QStringLiteral("Password changed successfully")),
                       ToastificationType::success);
    // If signing out has already taken the page away, there is nothing to leave.
    if (shown) leavePage(page.data());
}

// Brings the widgets in line with busy_ and changeMode(). Exactly one of the current password
// field and the no-password box is set visible, which is why they can share a place in the column.
void ChangePasswordPageState::build() {
    const bool change = changeMode();
    oldPasswordField_->setVisible(change);
    noPasswordBox_->setVisible(!change);
    submit_->setEnabled(!busy_);
    submit_->setBusy(busy_);
    translate();
    applyLook();
}

// The base class handles the event first; only the part that the change affects is then redone.
void ChangePasswordPageState::changeEvent(QEvent* event) {
    ChangePasswordPageStateBase::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void ChangePasswordPageState::translate() {
    // A language change may arrive while the constructor is still at work; it can be passed over,
    // as the constructor translates at its end.
    if (!appBar_) return;
    appBar_->setTitle(MyString::tr(QStringLiteral("Change Password")));
    for (const auto& [label, key] : std::as_const(labels_))
        label->setText(MyString::tr(QString::fromLatin1(key)));
    noPasswordTitle_->setText(MyString::tr(QStringLiteral("You dont have a password yet")));
    noPasswordText_->setText(MyString::tr(QStringLiteral("Set a password to login with email and password")));
    // Follows the mode, so the text is chosen anew at each call and not kept among labels_.
    submit_->setLabel(
        MyString::tr(changeMode() ? QStringLiteral("Change Password") : QStringLiteral("Set Password")));
}

void ChangePasswordPageState::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    AuthIcon::paint(icon_, AppIcons::Name::password, isDarkMode());
    // The card stands out on the desktop only; narrower windows lay it on the page.
    const QString cardStyle = desktop() ? QString()
                                        : QStringLiteral("QFrame#authCard { background: %1; border: none; }")
                                              .arg(theme.colors.background.name());
    // Setting a style sheet restyles the card and its children even when the text is the same, and
    // this runs at each build, so it is set only when it differs. An empty text takes the narrow
    // look off again when the window becomes a desktop one.
    if (card_->card()->styleSheet() != cardStyle) card_->card()->setStyleSheet(cardStyle);
    QFont titleFont = theme.textStyle(TextStyleRole::titleMedium).font;
    titleFont.setBold(true);
    noPasswordTitle_->setFont(titleFont);
    noPasswordText_->setFont(theme.textStyle(TextStyleRole::bodyMedium).font);
}

// The state's constructor does all the building; only the key is added here.
ChangePasswordPage::ChangePasswordPage(const QString& pageKey, QWidget* parent)
    : ChangePasswordPageState(parent), pageKey_(pageKey) {}
