/*
 * Makes the sign-up card's widgets once, in the constructor, and rewrites their texts and states
 * in build(), which creates nothing and so can run again and again. The main button leads to
 * signUp(), which sends the values only when the form is valid; the Google button leads to
 * google(), which skips the form. Both pass their task to start(), which numbers the attempt and
 * hands it to the coroutine afterSignUp(). The shared attempts_ and latestDone_ decide whether the
 * main button shows its spinner.
 */
#include "pages/auth/sign_up_page.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/auth/widgets/auth_app_bar.h"
#include "pages/auth/widgets/auth_card.h"
#include "pages/auth/widgets/auth_fields.h"
#include "pages/auth/widgets/busy_button.h"
#include "pages/auth/widgets/divider_text.h"
#include "pages/auth/widgets/google_button.h"
#include "pages/auth/widgets/language_theme_row.h"
#include "pages/auth/widgets/legal_links.h"
#include "pages/auth/widgets/password_field.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "services/auth_service.h"
#include "services/failure_text.h"
#include "services/geo/geo_coding_service.h"
#include "services/theme_colors.h"
#include "shared/forms/form.h"
#include "shared/forms/validators.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/formatted_line_edit.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "shared/toasts/custom_banner.h"
#include "widgets/theme_style_sheet.h"

using namespace std::chrono_literals;

namespace {

constexpr int kNameLength = 50;
constexpr int kPasswordShortest = 6;
constexpr int kPasswordLongest = 20;

// The label has no parent here; the layout it is added to gives it one.
QLabel* signUpHeading(int pixelSize, bool bold) {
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

// The form is made in the initializer list because addField() and the phone field register with it
// further down. The card must come before anything that enters its column.
SignUpPageState::SignUpPageState(QWidget* parent) : SignUpPageStateBase(parent), form_(new Form(this)) {
    setObjectName(QStringLiteral("SignUpPage"));
    setAutoFillBackground(true);
    appBar_ = new AuthAppBar(this);
    card_ = new AuthCard(kCardWidth, this);
    QVBoxLayout* column = card_->column();
    // Binds the column, so each call gives only a widget and its delay. The delays rise in steps
    // of 100 ms from the top row at 0 to the legal links at 1100; an element put in between needs
    // the later ones shifted to keep the rhythm.
    const auto enter = std::bind_front(&StaggeredEntrance::addTo, column);

    topRow_ = new LanguageThemeRow([this] { switchMode(); });
    enter(topRow_, 0ms);
    auto* heading = new QWidget;
    auto* headingLayout = new QVBoxLayout(heading);
    headingLayout->setContentsMargins(0, 0, 0, 8);
    title_ = signUpHeading(26, true);
    title_->setObjectName(QStringLiteral("signUpTitle"));
    subtitle_ = signUpHeading(15, false);
    ThemeStyleSheet::setStyleProperty(subtitle_, ThemeStyleSheet::kRoleProperty, "secondaryText");
    headingLayout->addWidget(title_);
    headingLayout->addWidget(subtitle_);
    enter(heading, 100ms);

    // Lengths are counted in UTF-16 code units, as QString counts them: an emoji that takes two
    // units uses up two of the 50.
    const auto nameRules = QList<Validator>{Validators::required(),
                                            Validators::maxLength(kNameLength, LengthUnit::Utf16CodeUnits)};
    firstName_ = AuthFields::lineEdit(QStringLiteral("firstNameInput"), AppIcons::Name::person);
    lastName_ = AuthFields::lineEdit(QStringLiteral("lastNameInput"), AppIcons::Name::person);
    email_ = AuthFields::lineEdit(QStringLiteral("emailInput"), AppIcons::Name::mail);
    email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    password_ = new PasswordField;
    password_->setObjectName(QStringLiteral("passwordInput"));
    AuthFields::setLeadingIcon(password_, AppIcons::Name::lock);
    // The page keeps its own copy of the eye's state because build() sets the field from it.
    // Without this connection the next build() would undo the user's toggle.
    connect(password_, &PasswordField::passwordShownChanged, this,
            [this](bool shown) { setState([this, shown] { passwordHidden_ = !shown; }); });
    rePassword_ = new PasswordField;
    rePassword_->setObjectName(QStringLiteral("rePasswordInput"));
    rePassword_->setEyeVisible(false);
    AuthFields::setLeadingIcon(rePassword_, AppIcons::Name::lock);

    addField(FormField::forLineEdit(QStringLiteral("firstName"), firstName_, nameRules),
             QStringLiteral("First Name"), 200ms);
    addField(FormField::forLineEdit(QStringLiteral("lastName"), lastName_, nameRules),
             QStringLiteral("Last Name"), 300ms);
    addField(FormField::forIdentifier(QStringLiteral("email"), email_,
                                      {Validators::required(), Validators::email()}),
             QStringLiteral("Email"), 400ms);
    // "Abcde1" has six units with both cases and a digit and just passes; "Abcd1" is one too
    // short.
    addField(FormField::forLineEdit(QStringLiteral("password"), password_,
                                    {Validators::required(), Validators::containsUpperCase(),
                                     Validators::containsLowerCase(), Validators::containsDigit(),
                                     Validators::maxLength(kPasswordLongest, LengthUnit::Utf16CodeUnits),
                                     Validators::minLength(kPasswordShortest, LengthUnit::Utf16CodeUnits)}),
             QStringLiteral("Password"), 500ms);
    // Compared with the password as it stands when the button is pressed.
    addField(FormField::forLineEdit(
                 QStringLiteral("re-password"), rePassword_,
                 {Validators::required(), Validators::equalsText([this] { return password_->text(); },
                                                                 QStringLiteral("Passwords must match"))}),
             QStringLiteral("Re-Password"), 600ms);

    FormBuilderPhoneField::Options phoneOptions;
    phoneOptions.validator = Validators::required();
    // The returned widget can be used at once: its inner field() is registered with the form and
    // joined to the Enter chain below, without waiting here for the country.
    phone_ = FormBuilderPhoneField::waitForCounteryFormBuilderPhoneField(
        GeoCodingService::ipCountry(),
        FieldDecoration{MyString::tr(QStringLiteral("Phone Number")), {}, std::nullopt},
        QStringLiteral("phoneNumber"), phoneOptions);
    // Registered directly, not through addField(): this field brings its own label, so it is not
    // in labels_ and build() treats it separately.
    form_->addField(phone_->field());
    enter(phone_, 700ms);

    // Enter moves on to the next field, the phone number last.
    const QList<QLineEdit*> order = {firstName_, lastName_, email_, password_, rePassword_};
    // With five inputs, i = 4 has no successor, so the repeated password hands the focus to the
    // phone number's digits box. The target is also the connection's context, so the connection
    // ends with it.
    for (qsizetype i = 0; i < order.size(); ++i) {
        QWidget* next = i + 1 < order.size() ? static_cast<QWidget*>(order[i + 1])
                                             : static_cast<QWidget*>(phone_->field()->digitsBox());
        connect(order[i], &QLineEdit::returnPressed, next, [next] { next->setFocus(Qt::TabFocusReason); });
    }

    signUpButton_ = new BusyButton(18, 50);
    signUpButton_->setObjectName(QStringLiteral("signUpButton"));
    connect(signUpButton_, &QPushButton::clicked, this, [this] { signUp(); });
    enter(signUpButton_, 800ms);
    divider_ = new DividerText;
    enter(divider_, 900ms);
    google_ = new GoogleButton;
    connect(google_, &GoogleButton::clicked, this, [this] { google(); });
    enter(GoogleButton::centredRow(google_), 1000ms);
    legal_ = new LegalLinks;
    enter(legal_, 1100ms);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar_);
    layout->addWidget(card_, 1);
}

// The translation key is also the map key, so it must be unique: a second field with the same key
// would replace the first one's label, which build() would then no longer fill.
void SignUpPageState::addField(FormField* field, const QString& labelKey, std::chrono::milliseconds delay) {
    labels_.insert(labelKey, AuthFields::addLabel(field));
    form_->addField(field);
    StaggeredEntrance::addTo(card_->column(), field, delay);
}

// Null for an unknown name, and also for a field whose input is not a QLineEdit.
QLineEdit* SignUpPageState::input(const QString& fieldName) const {
    FormField* field = form_->field(fieldName);
    return field ? qobject_cast<QLineEdit*>(field->input()) : nullptr;
}

// On an invalid form nothing is sent: the first invalid field gets the focus, and its error text,
// if there is one, appears in a banner.
void SignUpPageState::signUp() {
    if (!form_->validate()) {
        if (FormField* first = form_->firstInvalidField()) {
            first->input()->setFocus(Qt::OtherFocusReason);
            // The phone field consists of several parts, so the focus moves on to the box that
            // takes the digits.
            if (first == phone_->field()) phone_->field()->digitsBox()->setFocus(Qt::OtherFocusReason);
            if (const QString message = first->errorText(); !message.isEmpty())
                CustomBanner::show(this, message, ToastificationType::error);
        }
        return;
    }
    // The values go to the service only: nothing of them is printed or logged.
    const QVariantMap values = form_->values();
    // The names must match those given to the fields in the constructor. An unknown name yields an
    // empty string without any error.
    const auto value = [&values](const char* name) {
        return values.value(QString::fromLatin1(name)).toString();
    };
    start(AuthService::emailSignUp(value("email"), value("firstName"), value("lastName"), value("password"),
                                   value("phoneNumber")));
}

void SignUpPageState::google() {
    start(AuthService::googleSignIn());
}

// latestDone_ is cleared before the coroutine runs. If the operation ended without suspending,
// clearing it afterwards would overwrite the finished state and leave the button busy.
void SignUpPageState::start(QCoro::Task<> operation) {
    const int attempt = ++attempts_;
    setState([this] { latestDone_ = false; });
    run(afterSignUp(std::move(operation), attempt));
}

// Takes the task by value, so the coroutine's frame owns it throughout the wait. A failure is kept
// rather than handled in the catch block, because the page's state is settled first for either
// outcome.
QCoro::Task<> SignUpPageState::afterSignUp(QCoro::Task<> operation, int attempt) {
    // After the wait the page is reached only through this pointer: the
    // guards move a new account on, and the page goes with it.
    QPointer<SignUpPageState> page(this);
    std::exception_ptr failure;
    try {
        co_await std::move(operation);
    } catch (...) {
        failure = std::current_exception();
    }
    // False once the page is deleted or no longer mounted; from here on this value guards each use
    // of the page.
    const bool shown = page && page->mounted();
    if (shown) {
        // A success empties the form even if a later attempt is still running; a failure leaves
        // the entries for another try.
        if (!failure) page->form_->reset();
        // Only the latest attempt may end the busy state. If attempt 1 ends while attempt 2 runs,
        // attempts_ is 2, the numbers differ and the spinner stays.
        if (attempt == page->attempts_) page->setState([page] { page->latestDone_ = true; });
    }
    if (!failure) co_return;
    // A sign-in failure is shown only while the page is there and is otherwise dropped. Other
    // failures go to the debug output and give no banner.
    if (FailureText::isSignInFailure(failure)) {
        if (shown) CustomBanner::show(page, FailureText::messageOf(failure, true), ToastificationType::error);
    } else {
        qDebug().noquote() << FailureText::of(failure);
    }
}

void SignUpPageState::build() {
    card_->setCompact(!desktop());
    topRow_->setDark(isDark);
    appBar_->setTitle(MyString::tr(QStringLiteral("SignUp")));
    title_->setText(MyString::tr(QStringLiteral("Create Account")));
    subtitle_->setText(MyString::tr(QStringLiteral("Join our community today")));
    for (auto it = labels_.cbegin(); it != labels_.cend(); ++it) it.value()->setText(MyString::tr(it.key()));
    // The phone field's own label was written when it was made.
    for (QLabel* label : phone_->field()->findChildren<QLabel*>())
        if (label->property(ThemeStyleSheet::kRoleProperty).toString() == QStringLiteral("fieldLabel"))
            label->setText(MyString::tr(QStringLiteral("Phone Number")));
    // Translates twice: first the field's name, then the sentence that takes this name as its
    // "key" argument.
    const auto yours = [](const char* key) {
        return MyString::tr(QStringLiteral("please write down your"),
                            {{QStringLiteral("key"), MyString::tr(QString::fromLatin1(key))}});
    };
    firstName_->setPlaceholderText(yours("First Name"));
    lastName_->setPlaceholderText(yours("Last Name"));
    email_->setPlaceholderText(MyString::tr(QStringLiteral("please write down your email")));
    password_->setPlaceholderText(MyString::tr(QStringLiteral("Please write down your password")));
    rePassword_->setPlaceholderText(MyString::tr(QStringLiteral("Please re-write down your password")));
    password_->setPasswordShown(!passwordHidden_);
    signUpButton_->setLabel(MyString::tr(QStringLiteral("SignUp")));
    // setBusy() ignores an unchanged value, so repeated builds do not restart the cross-fade.
    signUpButton_->setBusy(waiting());
    divider_->setText(MyString::tr(QStringLiteral("Or signup with")));
}

SignUpPage::SignUpPage(const QString& pageKey, QWidget* parent)
    : SignUpPageState(parent), pageKey_(pageKey) {}
