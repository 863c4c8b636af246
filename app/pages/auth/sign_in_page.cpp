/*
 * Signs the user in by e-mail and password or with Google, or offers a sign-out when a user is
 * already remembered. Both bodies are made once in the constructor, and build() picks which one
 * shows and refreshes the texts, colours and busy look. Both ways of signing in go through
 * start(), which numbers the attempt, and afterSignIn(), which waits for the result and reports a
 * failure. A success shows no message here, as the route guards move the user on.
 */
#include "pages/auth/sign_in_page.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/auth/widgets/auth_card.h"
#include "pages/auth/widgets/auth_fields.h"
#include "pages/auth/widgets/busy_button.h"
#include "pages/auth/widgets/divider_text.h"
#include "pages/auth/widgets/google_button.h"
#include "pages/auth/widgets/language_theme_row.h"
#include "pages/auth/widgets/legal_links.h"
#include "pages/auth/widgets/password_field.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "routing/my_upgrade_alert.h"
#include "routing/page_name.h"
#include "services/auth_service.h"
#include "services/failure_text.h"
#include "services/theme_colors.h"
#include "shared/forms/form.h"
#include "shared/forms/validators.h"
#include "shared/icon_text_button.h"
#include "shared/toasts/custom_banner.h"
#include "shared/window/splash_screen_service.h"
#include "utils/file_logger.h"
#include "widgets/theme_style_sheet.h"

using namespace std::chrono_literals;

namespace {

// With a null parent the label has no owner until it is placed in a layout, so a caller that
// passes null must add it to one.
QLabel* signInTitle(int pixelSize, QWidget* parent) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Bold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Both bodies sit in the same card column. The signed-in one starts hidden, so the two are not
// shown together before build() has chosen between them.
SignInPageState::SignInPageState(QWidget* parent) : SignInPageStateBase(parent), form_(new Form(this)) {
    setObjectName(QStringLiteral("SignInPage"));
    setAutoFillBackground(true);
    card_ = new AuthCard(kCardWidth, this);
    formContent_ = makeForm();
    signedInContent_ = makeSignedIn();
    card_->column()->addWidget(formContent_);
    card_->column()->addWidget(signedInContent_);
    signedInContent_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card_);
}

// Makes the form body from top to bottom, with entrance delays rising from 0 to 900 ms in the same
// order. The returned widget has no parent yet; the constructor hands it to the card's column.
QWidget* SignInPageState::makeForm() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("signInForm"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const auto enter = std::bind_front(&StaggeredEntrance::addTo, column);

    topRow_ = new LanguageThemeRow([this] { switchMode(); });
    enter(topRow_, 0ms);
    title_ = signInTitle(28, nullptr);
    title_->setObjectName(QStringLiteral("signInTitle"));
    enter(title_, 100ms);
    subtitle_ = new QLabel;
    subtitle_->setObjectName(QStringLiteral("signInSubtitle"));
    subtitle_->setWordWrap(true);
    enter(subtitle_, 200ms);

    email_ = AuthFields::lineEdit(QStringLiteral("emailInput"), AppIcons::Name::mail);
    // These are hints for on-screen keyboards and check nothing by themselves; the validators
    // below decide whether the address is accepted.
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    // The names "email" and "password" given to the two fields are the keys signIn() looks up in
    // the form's values, so a rename has to be made in both places.
    emailField_ = FormField::forIdentifier(QStringLiteral("email"), email_,
                                           {Validators::required(), Validators::email()});
    emailLabel_ = AuthFields::addLabel(emailField_);
    form_->addField(emailField_);
    enter(emailField_, 300ms);

    password_ = new PasswordField;
    password_->setObjectName(QStringLiteral("passwordInput"));
    AuthFields::setLeadingIcon(password_, AppIcons::Name::lock);
    // Accounts were made under several password rules: signing in asks only
    // for a password, whatever rule made it.
    passwordField_ = FormField::forLineEdit(QStringLiteral("password"), password_, {Validators::required()});
    passwordLabel_ = AuthFields::addLabel(passwordField_);
    form_->addField(passwordField_);
    // Copies the field's own toggle into passwordVisible_. build() writes that flag back to the
    // field, so without this the next rebuild would undo what the user chose.
    connect(password_, &PasswordField::passwordShownChanged, this,
            [this](bool shown) { setState([this, shown] { passwordVisible_ = shown; }); });
    enter(passwordField_, 400ms);
    connect(email_, &QLineEdit::returnPressed, password_, [this] { password_->setFocus(); });
    connect(password_, &QLineEdit::returnPressed, this, [this] { signIn(); });

    forgot_ = new QPushButton;
    forgot_->setObjectName(QStringLiteral("forgotPasswordButton"));
    ThemeStyleSheet::setStyleProperty(forgot_, ThemeStyleSheet::kVariantProperty, QStringLiteral("text"));
    forgot_->setCursor(Qt::PointingHandCursor);
    // The push is detached, not awaited, and the lambda captures nothing, so the navigation does
    // not lean on this page's members.
    connect(forgot_, &QPushButton::clicked, this,
            [] { engine::detach(PageName(PageName::forgotPassword).pushNamed()); });
    auto* forgotRow = new QWidget;
    auto* forgotLayout = new QHBoxLayout(forgotRow);
    forgotLayout->setContentsMargins(0, 0, 0, 0);
    forgotLayout->addStretch(1);
    forgotLayout->addWidget(forgot_);
    enter(forgotRow, 450ms);

    signInButton_ = new BusyButton(18, 50);
    signInButton_->setObjectName(QStringLiteral("signInButton"));
    connect(signInButton_, &QPushButton::clicked, this, [this] { signIn(); });
    enter(signInButton_, 500ms);

    signUp_ = new QPushButton;
    signUp_->setObjectName(QStringLiteral("signUpButton"));
    ThemeStyleSheet::setStyleProperty(signUp_, ThemeStyleSheet::kVariantProperty, QStringLiteral("text"));
    signUp_->setCursor(Qt::PointingHandCursor);
    // A push button draws its own text in one style, so the two-coloured caption is a rich-text
    // label laid over it. The label lets mouse events through, otherwise it would take the clicks
    // meant for the button.
    signUpText_ = new QLabel(signUp_);
    signUpText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    signUpText_->setAlignment(Qt::AlignCenter);
    auto* signUpLayout = new QHBoxLayout(signUp_);
    signUpLayout->setContentsMargins(12, 0, 12, 0);
    signUpLayout->addWidget(signUpText_);
    connect(signUp_, &QPushButton::clicked, this,
            [] { engine::detach(PageName(PageName::signUp).pushNamed()); });
    enter(signUp_, 600ms);

    divider_ = new DividerText;
    enter(divider_, 700ms);
    google_ = new GoogleButton;
    connect(google_, &GoogleButton::clicked, this, [this] { google(); });
    enter(GoogleButton::centredRow(google_), 800ms);
    legal_ = new LegalLinks;
    enter(legal_, 900ms);
    return content;
}

QWidget* SignInPageState::makeSignedIn() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("signedInContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(16);
    signedInTitle_ = signInTitle(24, content);
    signedInTitle_->setAlignment(Qt::AlignCenter);
    signedInText_ = new QLabel(content);
    signedInText_->setAlignment(Qt::AlignCenter);
    signedInText_->setWordWrap(true);
    signOut_ = new IconTextButton(content);
    signOut_->setObjectName(QStringLiteral("signOutButton"));
    signOut_->setCursor(Qt::PointingHandCursor);
    // A remembered Google account changes no profile when it goes: the card
    // is chosen again once the sign-out is done.
    connect(signOut_, &QPushButton::clicked, this, [this] {
        // The page is passed as a parameter because a coroutine copies its parameters into its own
        // frame. A capture would live in the lambda object, which is gone by the time the wait
        // ends.
        run([](QPointer<SignInPageState> page) -> QCoro::Task<> {
            auto signingOut = AuthService::signOut();
            co_await std::move(signingOut);
            if (page) page->setState();
        }(this));
    });
    column->addWidget(signedInTitle_);
    column->addWidget(signedInText_);
    column->addWidget(signOut_, 0, Qt::AlignHCenter);
    return content;
}

void SignInPageState::switchVisibility() {
    setState([this] { passwordVisible_ = !passwordVisible_; });
}

// On invalid input nothing is sent: the first invalid field gets the focus, and its error is also
// shown as a banner unless the text is empty. Valid input is read from the form once, so edits
// made during the wait do not change the running attempt.
void SignInPageState::signIn() {
    if (!form_->validate()) {
        if (FormField* first = form_->firstInvalidField()) {
            first->input()->setFocus(Qt::OtherFocusReason);
            if (const QString message = first->errorText(); !message.isEmpty())
                CustomBanner::show(this, message, ToastificationType::warning);
        }
        return;
    }
    const QVariantMap values = form_->values();
    start(AuthService::emailSignIn(values.value(QStringLiteral("email")).toString(),
                                   values.value(QStringLiteral("password")).toString()));
}

// Skips the form's validation, since what was typed plays no part in this way of signing in.
void SignInPageState::google() {
    start(AuthService::googleSignIn());
}

// Gives the attempt a number so that a late end of an older one can be told apart. If attempt 2
// starts while 1 still runs, the end of 1 finds attempts_ at 2 and leaves latestDone_ false; the
// end of 2 sets it. A QCoro task starts when its function is called, so the operation is already
// under way here.
void SignInPageState::start(QCoro::Task<> operation) {
    const int attempt = ++attempts_;
    setState([this] { latestDone_ = false; });
    run(afterSignIn(std::move(operation), attempt));
}

// Takes the task by value, so the coroutine's frame owns it for the whole wait.
QCoro::Task<> SignInPageState::afterSignIn(QCoro::Task<> operation, int attempt) {
    // The page may go while the sign-in runs (the guards move a signed-in
    // user on): after the wait it is reached only through this pointer.
    QPointer<SignInPageState> page(this);
    FileLogger::log(QStringLiteral("afterSignIn: waiting for authFuture"));
    std::exception_ptr failure;
    try {
        co_await std::move(operation);
    } catch (...) {
        // Stored so that the code below runs for both outcomes: the wait has to end on the page
        // after a failure too.
        failure = std::current_exception();
    }
    FileLogger::log(QStringLiteral("afterSignIn: authFuture resolved, resetting form key"));
    // False when the page was deleted or left during the wait. The log lines are written
    // regardless, but the form, the state and the banner are touched only when this holds.
    const bool shown = page && page->mounted();
    if (shown) {
        // A refused sign-in keeps what was typed, so it can be corrected.
        if (!failure) page->form_->reset();
        // A success of an older attempt still clears the form above, but just the newest attempt
        // may end the wait.
        if (attempt == page->attempts_) page->setState([page] { page->latestDone_ = true; });
    }
    FileLogger::log(QStringLiteral("afterSignIn: done"));
    if (!failure) co_return;
    const QString text = FailureText::of(failure);
    // A failure of the sign-in itself is told to the user in a banner. Other exceptions go to the
    // log file and the debug output, with no message on the page.
    if (FailureText::isSignInFailure(failure)) {
        FileLogger::log(QStringLiteral("afterSignIn: FirebaseAuthException ") + text);
        if (shown) CustomBanner::show(page, FailureText::messageOf(failure, true), ToastificationType::error);
    } else {
        FileLogger::log(QStringLiteral("afterSignIn: exception ") + text);
        qDebug().noquote() << text;
    }
}

void SignInPageState::firstFrame() {
    // Neither is awaited: the splash covers the page while the check runs.
    engine::detach(SplashScreenService::init(this));
    engine::detach(MyUpgradeAlert::checkUpdate());
}

void SignInPageState::build() {
    const ThemeColors colors = ThemeColors::of(isDark);
    const bool form = !AuthService::isCurrentUserCache();
    // build() runs again after changes that have nothing to do with the choice of body, so the
    // fade is started only when that choice differs from the last one.
    if (form != showingForm_) {
        showingForm_ = form;
        StaggeredEntrance::fadeIn(form ? formContent_ : signedInContent_, 300ms);
    }
    formContent_->setVisible(form);
    signedInContent_->setVisible(!form);

    topRow_->setDark(isDark);
    title_->setText(MyString::tr(QStringLiteral("Log in")));
    subtitle_->setText(
        MyString::tr(QStringLiteral("Please provide us with your credentials so we could sign you in")));
    // WindowText is the role a label draws its text with. The colour is worked out again here
    // because onSurface follows the theme; 0.7 makes it slightly see-through.
    QPalette faded = subtitle_->palette();
    QColor body = colors.onSurface;
    body.setAlphaF(0.7);
    faded.setColor(QPalette::WindowText, body);
    subtitle_->setPalette(faded);
    emailLabel_->setText(MyString::tr(QStringLiteral("Email")));
    passwordLabel_->setText(MyString::tr(QStringLiteral("Password")));
    password_->setPasswordShown(passwordVisible_);
    forgot_->setText(MyString::tr(QStringLiteral("Forgot Password")));
    signInButton_->setLabel(MyString::tr(QStringLiteral("Log in")));
    signInButton_->setBusy(waiting());
    // The translations are escaped because the label reads its text as HTML: an "&" or "<" in them
    // would otherwise be taken as markup. The three values go into one arg() call, which fills the
    // places in a single pass, so a "%2" inside a translation stays as it is.
    signUpText_->setText(QStringLiteral("%1 <span style=\"font-weight:700; color:%2\">%3</span>")
                             .arg(MyString::tr(QStringLiteral("Dont have an account")).toHtmlEscaped(),
                                  colors.primary.name(),
                                  MyString::tr(QStringLiteral("Sign Up")).toHtmlEscaped()));
    // The button's own size hint does not count the label inside it, so the room is set by hand
    // after the text. The 24 covers the layout's side margins of 12 each: a hint of 200 by 20
    // gives at least 224 by 28.
    signUp_->setMinimumSize(signUpText_->sizeHint() + QSize(24, 8));
    divider_->setText(MyString::tr(QStringLiteral("Or continue with")));

    signedInTitle_->setText(MyString::tr(QStringLiteral("You are already signed in")));
    signedInText_->setText(MyString::tr(QStringLiteral("You have to sign out first")));
    signOut_->setText(MyString::tr(QStringLiteral("Sign out")));
    // The colour is drawn into the icon, so it is made again here to follow the theme.
    signOut_->setIcon(AppIcons::icon(AppIcons::Name::logout, colors.onPrimary, 20));
}

SignInPage::SignInPage(const QString& pageKey, QWidget* parent)
    : SignInPageState(parent), pageKey_(pageKey) {}
