#include "pages/auth/change_password_page.h"

#include <QAction>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/auth/sign_in_error.h"
#include "extensions/my_fb_user.h"
#include "extensions/my_string.h"
#include "mixin/app_lifecycle.h"
#include "routing/page_name.h"
#include "services/auth_service.h"
#include "services/theme_service.h"
#include "services/theme_style_sheet.h"
#include "shared/forms/form.h"
#include "shared/forms/form_field.h"
#include "shared/forms/validators.h"
#include "shared/progress_ring.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"

namespace {

constexpr int kAppBarHeight = 56;
constexpr int kIconSide = 80;
constexpr int kSpinnerSide = 20;

}  // namespace

ChangePasswordPageState::ChangePasswordPageState(QWidget* parent)
    : ChangePasswordPageStateBase(parent), form_(new Form(this)) {
    setObjectName(QStringLiteral("ChangePasswordPage"));
    setAutoFillBackground(true);
    firebaseUser = AuthService::firebaseUserStream().value().value_or(std::nullopt);

    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("changePasswordCard"));
    card->setMaximumWidth(kCardMaxWidth);
    icon_ = new QLabel(card);
    icon_->setAlignment(Qt::AlignCenter);
    noPasswordTitle_ = new QLabel(card);
    noPasswordTitle_->setObjectName(QStringLiteral("noPasswordTitle"));
    noPasswordTitle_->setAlignment(Qt::AlignCenter);
    noPasswordTitle_->setWordWrap(true);
    noPasswordText_ = new QLabel(card);
    noPasswordText_->setObjectName(QStringLiteral("noPasswordText"));
    noPasswordText_->setAlignment(Qt::AlignCenter);
    noPasswordText_->setWordWrap(true);
    noPasswordText_->setForegroundRole(QPalette::PlaceholderText);

    oldPasswordBox_ = passwordField(QStringLiteral("old_password"), "Current Password", oldPassword_,
                                    {Validators::required()});
    QWidget* password = passwordField(
        QStringLiteral("password"), "New Password", password_,
        {Validators::required(), Validators::minLength(kMinPasswordLength, LengthUnit::Utf16CodeUnits)});
    QWidget* confirm = passwordField(
        QStringLiteral("confirm_password"), "Confirm Password", confirm_,
        {Validators::required(), Validators::equalsText([this] { return password_->text(); },
                                                        QStringLiteral("Passwords do not match"))});
    submit_ = new QPushButton(card);
    submit_->setObjectName(QStringLiteral("changePasswordSubmit"));
    connect(submit_, &QPushButton::clicked, this, &ChangePasswordPageState::_submit);
    connect(confirm_, &QLineEdit::returnPressed, this, &ChangePasswordPageState::_submit);
    connect(oldPassword_, &QLineEdit::returnPressed, password_, [this] { password_->setFocus(); });
    connect(password_, &QLineEdit::returnPressed, confirm_, [this] { confirm_->setFocus(); });
    spinner_ = new ProgressRing(kSpinnerSide, submit_);
    spinner_->setColor(Qt::white);
    spinner_->hide();

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(icon_);
    column->addWidget(oldPasswordBox_);
    column->addWidget(noPasswordTitle_);
    column->addWidget(noPasswordText_);
    column->addWidget(password);
    column->addWidget(confirm);
    column->addSpacing(8);
    column->addWidget(submit_);

    auto* body = new QWidget();
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 40);
    auto* centred = new QHBoxLayout();
    centred->addStretch(1);
    centred->addWidget(card, 100);
    centred->addStretch(1);
    bodyLayout->addStretch(1);
    bodyLayout->addLayout(centred);
    bodyLayout->addStretch(2);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeAppBar());
    layout->addWidget(scroll, 1);
    translate();
    applyLook();
}

ChangePasswordPageState::~ChangePasswordPageState() = default;

QWidget* ChangePasswordPageState::makeAppBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(kAppBarHeight);
    back_ = new QToolButton(bar);
    back_->setObjectName(QStringLiteral("changePasswordBack"));
    back_->setAutoRaise(true);
    back_->setFixedSize(40, 40);
    back_->setIconSize({28, 28});
    connect(back_, &QToolButton::clicked, this, [] { AppLifecycle::popRoute(); });
    title_ = new QLabel(bar);
    title_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    title_->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(back_);
    row->addWidget(title_, 1);
    row->addSpacing(40);
    return bar;
}

QWidget* ChangePasswordPageState::passwordField(const QString& name, const char* labelKey, QLineEdit*& input,
                                                QList<Validator> rules) {
    auto* box = new QWidget();
    input = new QLineEdit();
    input->setObjectName(name + QStringLiteral("Input"));
    input->setEchoMode(QLineEdit::Password);
    // The eye shows or hides what was typed.
    QAction* eye = input->addAction(QIcon(), QLineEdit::TrailingPosition);
    eye->setObjectName(name + QStringLiteral("Eye"));
    const auto showEye = [input, eye] {
        const bool hidden = input->echoMode() == QLineEdit::Password;
        eye->setIcon(AppIcons::icon(hidden ? AppIcons::Name::visibility : AppIcons::Name::visibilityOff,
                                    ThemeService::baseTheme().colors.hint, 20));
    };
    connect(eye, &QAction::triggered, input, [input, showEye] {
        input->setEchoMode(input->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                    : QLineEdit::Password);
        showEye();
    });
    showEye();
    FormField* field = FormField::forLineEdit(name, input, std::move(rules));
    form_->addField(field);
    auto* label = new QLabel(box);
    label->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldLabel"));
    labels_ << std::pair(label, labelKey);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(label);
    column->addWidget(field);
    return box;
}

FormField* ChangePasswordPageState::field(const QString& name) const {
    return form_->field(name);
}

bool ChangePasswordPageState::changeMode() const {
    return firebaseUser && MyFBUser::has_password_provider(firebaseUser->providers);
}

void ChangePasswordPageState::_submit() {
    if (busy_) return;
    const bool change = changeMode();
    // The current password is asked for, and checked, in change mode only.
    bool valid = true;
    for (FormField* each : form_->fields()) {
        if (!change && each->name() == QLatin1String("old_password")) continue;
        valid = each->validate() && valid;
    }
    if (!valid) return;
    setState([this] { busy_ = true; });
    run(submit(change ? oldPassword_->text() : QString(), password_->text()));
}

QCoro::Task<> ChangePasswordPageState::submit(QString oldPassword, QString password) {
    try {
        if (!oldPassword.isEmpty()) {
            auto changing = whileMounted(AuthService::changePassword(oldPassword, password));
            co_await std::move(changing);
        } else {
            auto setting = whileMounted(AuthService::setPassword(password));
            co_await std::move(setting);
        }
    } catch (const PageGone&) {
        throw;
    } catch (const engine::SignInError& error) {
        CustomBanner::showError(this, error.message().isEmpty() ? error.code() : error.message());
        setState([this] { busy_ = false; });
        co_return;
    } catch (const std::exception&) {
        CustomBanner::showError(this, MyString::tr(QStringLiteral("Error changing password")));
        setState([this] { busy_ = false; });
        co_return;
    }
    CustomBanner::show(this, MyString::tr(QStringLiteral("Password changed successfully")),
                       ToastificationType::success);
    setState([this] { busy_ = false; });
    AppLifecycle::popRoute();
}

void ChangePasswordPageState::build() {
    const bool change = changeMode();
    oldPasswordBox_->setVisible(change);
    noPasswordTitle_->setVisible(!change);
    noPasswordText_->setVisible(!change);
    submit_->setEnabled(!busy_);
    spinner_->setVisible(busy_);
    spinner_->move((submit_->width() - kSpinnerSide) / 2, (submit_->height() - kSpinnerSide) / 2);
    translate();
    applyLook();
}

void ChangePasswordPageState::changeEvent(QEvent* event) {
    ChangePasswordPageStateBase::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void ChangePasswordPageState::translate() {
    if (!title_) return;
    title_->setText(MyString::tr(QStringLiteral("Change Password")));
    for (const auto& [label, key] : std::as_const(labels_))
        label->setText(MyString::tr(QString::fromLatin1(key)));
    noPasswordTitle_->setText(MyString::tr(QStringLiteral("You dont have a password yet")));
    noPasswordText_->setText(MyString::tr(QStringLiteral("Set a password to login with email and password")));
    submit_->setText(busy_ ? QString()
                           : MyString::tr(changeMode() ? QStringLiteral("Change Password")
                                                       : QStringLiteral("Set Password")));
}

void ChangePasswordPageState::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    icon_->setPixmap(
        AppIcons::pixmap(AppIcons::Name::password, theme.colors.primary, kIconSide, devicePixelRatioF()));
    const QPixmap arrow = AppIcons::pixmap(AppIcons::back, theme.colors.onSurface, 28, devicePixelRatioF());
    back_->setIcon(layoutDirection() == Qt::RightToLeft ? arrow.transformed(QTransform().scale(-1, 1))
                                                        : arrow);
    QFont titleFont = theme.textStyle(TextStyleRole::titleMedium).font;
    titleFont.setBold(true);
    noPasswordTitle_->setFont(titleFont);
    noPasswordText_->setFont(theme.textStyle(TextStyleRole::bodyMedium).font);
}

ChangePasswordPage::ChangePasswordPage(const QString& pageKey, QWidget* parent)
    : ChangePasswordPageState(parent), pageKey_(pageKey) {}
