/*
 * Sets a new password from a reset link and then sends the user to the sign-in page. The
 * constructor makes the widgets and connections once, while build() writes the texts, the theme
 * and the busy look. Return in the confirm field and a press of the button both end in _submit(),
 * which checks the form, raises busy_, waits for the service and lowers busy_ again. A failure
 * leaves the user here with an error banner.
 */
#include "pages/auth/reset_password_page.h"
#include "widgets/theme_style_sheet.h"

#include <QLabel>
#include <QVBoxLayout>
#include <functional>

#include "extensions/my_string.h"
#include "pages/auth/widgets/auth_app_bar.h"
#include "pages/auth/widgets/auth_card.h"
#include "pages/auth/widgets/auth_fields.h"
#include "pages/auth/widgets/auth_icon.h"
#include "pages/auth/widgets/busy_button.h"
#include "pages/auth/widgets/language_theme_row.h"
#include "pages/auth/widgets/password_field.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "routing/page_name.h"
#include "services/auth_service.h"
#include "services/failure_text.h"
#include "shared/back_button.h"
#include "shared/forms/form.h"
#include "shared/forms/validators.h"
#include "shared/toasts/custom_banner.h"

using namespace std::chrono_literals;

namespace {

// From a link opened at start-up there is nothing to go back to: the arrow
// always leads to the sign-in page.
void leaveResetPassword() {
    PageName(PageName::signIn).goNamed();
}

QLabel* resetHeading(int pixelSize, bool bold) {
    auto* label = new QLabel;
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    if (bold) font.setWeight(QFont::Bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// The widget pointers have no initial value in the class, so each one must be set here before
// build() uses it. form_ is made in the initializer list because the fields below are added to it.
ResetPasswordPageState::ResetPasswordPageState(RouterState state, QWidget* parent)
    : ResetPasswordPageStateBase(parent), state_(std::move(state)), form_(new Form(this)) {
    setObjectName(QStringLiteral("ResetPasswordPage"));
    setAutoFillBackground(true);
    appBar_ = new AuthAppBar(this);
    appBar_->backButton()->setOnBack(leaveResetPassword);
    card_ = new AuthCard(kCardWidth, this);
    QVBoxLayout* column = card_->column();
    // Binds the column as the first argument, so a call names just the widget and its delay. The
    // delays grow from top to bottom.
    const auto enter = std::bind_front(&StaggeredEntrance::addTo, column);

    topRow_ = new LanguageThemeRow([this] { switchMode(); });
    enter(topRow_, 0ms);
    icon_ = AuthIcon::make(AppIcons::Name::password);
    enter(icon_, 100ms);
    title_ = resetHeading(26, true);
    title_->setObjectName(QStringLiteral("resetPasswordTitle"));
    enter(title_, 150ms);
    subtitle_ = resetHeading(15, false);
    ThemeStyleSheet::setStyleProperty(subtitle_, ThemeStyleSheet::kRoleProperty, "secondaryText");
    enter(subtitle_, 200ms);

    password_ = new PasswordField;
    password_->setObjectName(QStringLiteral("newPasswordInput"));
    AuthFields::setLeadingIcon(password_, AppIcons::Name::lock);
    // The length is counted in UTF-16 code units against kShortest, which is 6: "abcde" is
    // refused, while three emoji of two units each pass.
    auto* passwordField = FormField::forLineEdit(
        QStringLiteral("password"), password_,
        {Validators::required(), Validators::minLength(kShortest, LengthUnit::Utf16CodeUnits)});
    passwordLabel_ = AuthFields::addLabel(passwordField);
    form_->addField(passwordField);
    enter(passwordField, 300ms);

    confirm_ = new PasswordField;
    confirm_->setObjectName(QStringLiteral("confirmPasswordInput"));
    AuthFields::setLeadingIcon(confirm_, AppIcons::Name::lock);
    // Compared with the new password as it reads at the press.
    auto* confirmField = FormField::forLineEdit(
        QStringLiteral("confirm_password"), confirm_,
        {Validators::required(), Validators::equalsText([this] { return password_->text(); },
                                                        QStringLiteral("Passwords do not match"))});
    confirmLabel_ = AuthFields::addLabel(confirmField);
    form_->addField(confirmField);
    enter(confirmField, 350ms);
    connect(password_, &QLineEdit::returnPressed, confirm_,
            [this] { confirm_->setFocus(Qt::TabFocusReason); });
    // build() disables the button while busy_ is set, but the inputs stay enabled, so Return needs
    // its own check or it would send the same code twice.
    connect(confirm_, &QLineEdit::returnPressed, this, [this] {
        if (!busy_) run(_submit());
    });

    resetButton_ = new BusyButton(16, 50);
    resetButton_->setObjectName(QStringLiteral("resetPasswordButton"));
    connect(resetButton_, &QPushButton::clicked, this, [this] { run(_submit()); });
    enter(resetButton_, 400ms);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar_);
    layout->addWidget(card_, 1);
}

// Read from state_ at the time of the call: after didUpdateRouterState() has replaced the state,
// the next submit uses the new link's code.
QString ResetPasswordPageState::oobCode() const {
    return state_.queryParameter(QStringLiteral("oobCode"));
}

QCoro::Task<> ResetPasswordPageState::_submit() {
    if (!form_->validate()) co_return;
    // The page may be deleted during the wait, so after it the members are reached through this
    // pointer and not through this.
    QPointer<ResetPasswordPageState> page(this);
    setState([this] { busy_ = true; });
    std::exception_ptr failure;
    try {
        auto confirming = AuthService::confirmPasswordReset(oobCode(), password_->text());
        co_await std::move(confirming);
    } catch (...) {
        // Kept instead of handled here, so that success and failure both pass the check for a left
        // page and both clear busy_.
        failure = std::current_exception();
    }
    // Nothing is shown once the page has been left meanwhile.
    if (!page || !page->mounted()) co_return;
    page->setState([page] { page->busy_ = false; });
    if (failure) {
        CustomBanner::showError(page, FailureText::of(failure, true));
        co_return;
    }
    CustomBanner::show(page, MyString::tr(QStringLiteral("Password reset successfully")),
                       ToastificationType::success);
    PageName(PageName::signIn).goNamed();
}

// The texts are set here and not in the constructor, so a rebuild picks up the current language
// along with isDark and busy_.
void ResetPasswordPageState::build() {
    topRow_->setDark(isDark);
    AuthIcon::paint(icon_, AppIcons::Name::password, isDark);
    title_->setText(MyString::tr(QStringLiteral("Reset Password")));
    subtitle_->setText(MyString::tr(QStringLiteral("Enter your new password below")));
    passwordLabel_->setText(MyString::tr(QStringLiteral("New Password")));
    confirmLabel_->setText(MyString::tr(QStringLiteral("Confirm Password")));
    resetButton_->setLabel(MyString::tr(QStringLiteral("Reset Password")));
    resetButton_->setBusy(busy_);
    resetButton_->setEnabled(!busy_);
}

ResetPasswordPage::ResetPasswordPage(const RouterState& state, const QString& pageKey, QWidget* parent)
    : ResetPasswordPageState(state, parent), pageKey_(pageKey) {}
