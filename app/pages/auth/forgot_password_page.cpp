/*
 * Runs a two-step page: first a form for an e-mail address, then a notice that the reset mail was
 * sent, with buttons to open a mail program or go back. The constructor creates the widgets of
 * both steps at once, and build() shows one set or the other from sent_ and busy_. _submit()
 * drives the change: it validates, looks the address up, asks for the mail and then updates both
 * flags through setState(). It waits twice on the service, so it holds the page through a guarded
 * pointer and stops if the page has been left.
 */
#include "pages/auth/forgot_password_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

#include "extensions/my_string.h"
#include "pages/auth/widgets/auth_app_bar.h"
#include "pages/auth/widgets/auth_card.h"
#include "pages/auth/widgets/auth_fields.h"
#include "pages/auth/widgets/auth_icon.h"
#include "pages/auth/widgets/busy_button.h"
#include "pages/auth/widgets/language_theme_row.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "routing/leave_page.h"
#include "services/auth_service.h"
#include "services/failure_text.h"
#include "shared/forms/form.h"
#include "shared/forms/validators.h"
#include "shared/toasts/custom_banner.h"
#include "utils/url_opener.h"
#include "widgets/theme_style_sheet.h"

using namespace std::chrono_literals;

namespace {

QLabel* forgotHeading(int pixelSize, bool bold) {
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

ForgotPasswordPageState::ForgotPasswordPageState(QWidget* parent)
    : ForgotPasswordPageStateBase(parent), form_(new Form(this)) {
    setObjectName(QStringLiteral("ForgotPasswordPage"));
    setAutoFillBackground(true);
    appBar_ = new AuthAppBar(this);
    card_ = new AuthCard(kCardWidth, this);
    QVBoxLayout* column = card_->column();
    // Binds the column as first argument, so the calls below pass just a widget and its delay. The
    // order of these calls is the order in which widgets are added to the column.
    const auto enter = std::bind_front(&StaggeredEntrance::addTo, column);

    topRow_ = new LanguageThemeRow([this] { switchMode(); });
    enter(topRow_, 0ms);
    icon_ = AuthIcon::make(AppIcons::Name::lockReset);
    enter(icon_, 100ms);
    title_ = forgotHeading(26, true);
    title_->setObjectName(QStringLiteral("forgotPasswordTitle"));
    enter(title_, 200ms);
    subtitle_ = forgotHeading(15, false);
    subtitle_->setObjectName(QStringLiteral("forgotPasswordSubtitle"));
    ThemeStyleSheet::setStyleProperty(subtitle_, ThemeStyleSheet::kRoleProperty, "secondaryText");
    enter(subtitle_, 300ms);

    email_ = AuthFields::lineEdit(QStringLiteral("emailInput"), AppIcons::Name::mail);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    // _submit() reads the address from the form's values under this same name, "email", so the two
    // must match.
    auto* emailField = FormField::forIdentifier(QStringLiteral("email"), email_,
                                                {Validators::required(), Validators::email()});
    emailLabel_ = AuthFields::addLabel(emailField);
    form_->addField(emailField);
    emailField_ = emailField;
    enter(emailField, 400ms);
    // build() makes the field read-only while busy but does not disable it, so it keeps the focus
    // and Return can still arrive. _submit() has no busy check of its own, and this one prevents a
    // second request; the send button is disabled instead.
    connect(email_, &QLineEdit::returnPressed, this, [this] {
        if (!busy_) run(_submit());
    });

    sendButton_ = new BusyButton(16, 50);
    sendButton_->setObjectName(QStringLiteral("sendResetLinkButton"));
    connect(sendButton_, &QPushButton::clicked, this, [this] { run(_submit()); });
    enter(sendButton_, 500ms);

    // This button and the next reuse the delays of the e-mail field and the send button, 400 and
    // 500 ms, whose places they take once the mail is sent. They start hidden, and build() decides
    // on their visibility from then on.
    openEmail_ = new BusyButton(16, 50);
    openEmail_->setObjectName(QStringLiteral("openEmailAppButton"));
    connect(openEmail_, &QPushButton::clicked, this, [this] { _openEmailApp(); });
    openEmail_->hide();
    enter(openEmail_, 400ms);
    backToSignIn_ = new QPushButton;
    backToSignIn_->setObjectName(QStringLiteral("backToSignInButton"));
    ThemeStyleSheet::setStyleProperty(backToSignIn_, ThemeStyleSheet::kVariantProperty,
                                      QStringLiteral("text"));
    backToSignIn_->setCursor(Qt::PointingHandCursor);
    connect(backToSignIn_, &QPushButton::clicked, this, [this] { leavePage(this); });
    backToSignIn_->hide();
    enter(backToSignIn_, 500ms);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar_);
    layout->addWidget(card_, 1);
}

// Does nothing visible beyond the form's own validation when the input is not valid: busy_ is set
// only after that check, so an early return never leaves the page busy.
QCoro::Task<> ForgotPasswordPageState::_submit() {
    if (!form_->validate()) co_return;
    // The page can be destroyed during either wait. After them it is reached through this pointer
    // alone, and mounted() also covers a page that still exists but is no longer shown.
    QPointer<ForgotPasswordPageState> page(this);
    setState([this] { busy_ = true; });
    const QString email = form_->values().value(QStringLiteral("email")).toString();
    // Keeping the exception lets one check of the page below serve both outcomes, before a toast
    // is shown or a flag is changed.
    std::exception_ptr failure;
    try {
        auto asking = AuthService::userExists(email);
        // An unknown address is turned into an exception so that it takes the same path as a
        // failed call, and the request for the mail is skipped.
        const bool exists = co_await std::move(asking);
        // Its message is translated where it is shown.
        if (!exists) throw std::runtime_error("User not found");
        auto sending = AuthService::sendPasswordResetEmail(email);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing more once the page has been left meanwhile.
    if (!page || !page->mounted()) co_return;
    if (failure) {
        CustomBanner::showError(page, FailureText::of(failure, true));
        // sent_ stays false here, so the form comes back with the typed address and can be sent
        // again.
        page->setState([page] { page->busy_ = false; });
        co_return;
    }
    // Both flags change in one setState(), so the page goes from the busy form straight to the
    // notice without showing an idle form in between. Nothing sets sent_ back to false, so another
    // request needs a new page.
    page->setState([page] {
        page->sent_ = true;
        page->busy_ = false;
    });
    CustomBanner::show(page, MyString::tr(QStringLiteral("Password reset email sent")),
                       ToastificationType::success);
}

// The link carries no recipient, as the aim is to open the mail program and not to write a
// message. A missing handler and a failed launch are told apart by separate messages.
void ForgotPasswordPageState::_openEmailApp() {
    const QUrl mail(QStringLiteral("mailto:"));
    if (!UrlOpener::canOpen(mail)) {
        CustomBanner::showError(this, MyString::tr(QStringLiteral("No email app found")));
        return;
    }
    if (!UrlOpener::open(mail, LaunchMode::platformDefault))
        CustomBanner::showError(this, MyString::tr(QStringLiteral("Could not open email app")));
}

// Works only from sent_, busy_ and isDark and sets both the shown and the hidden side of each
// choice, so it can run again at any time. Texts are looked up here and not in the constructor, so
// a rebuild picks up the current language.
void ForgotPasswordPageState::build() {
    topRow_->setDark(isDark);
    AuthIcon::paint(icon_, AppIcons::Name::lockReset, isDark);
    title_->setText(
        MyString::tr(sent_ ? QStringLiteral("Check your email") : QStringLiteral("Forgot Password")));
    subtitle_->setText(
        MyString::tr(sent_ ? QStringLiteral("We have sent a password reset link to your email address")
                           : QStringLiteral("Enter your email address to receive a password reset link")));
    emailLabel_->setText(MyString::tr(QStringLiteral("Email")));
    emailField_->setVisible(!sent_);
    sendButton_->setVisible(!sent_);
    sendButton_->setLabel(MyString::tr(QStringLiteral("Send Reset Link")));
    sendButton_->setBusy(busy_);
    sendButton_->setEnabled(!busy_);
    email_->setReadOnly(busy_);
    openEmail_->setVisible(sent_);
    openEmail_->setText(MyString::tr(QStringLiteral("Open Email App")));
    backToSignIn_->setVisible(sent_);
    backToSignIn_->setText(MyString::tr(QStringLiteral("Back to Sign In")));
}

// Keeps its own copy of the key, so the reference that pageKey() returns stays valid as long as
// the page lives.
ForgotPasswordPage::ForgotPasswordPage(const QString& pageKey, QWidget* parent)
    : ForgotPasswordPageState(parent), pageKey_(pageKey) {}
