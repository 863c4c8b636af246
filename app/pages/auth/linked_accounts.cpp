/*
 * Draws a Google row and an e-mail row and keeps both in step with the signed-in account. What
 * they show comes from account_ and busy_ through rebuild(), which the account stream, a running
 * action and language or theme changes all lead to. Linking Google and unlinking go through act(),
 * which holds busy_ for as long as the service call runs, while linking e-mail only opens another
 * page. The rows have to exist before applyLook() and rebuild() run, since both write straight
 * into their widgets.
 */
#include "pages/auth/linked_accounts.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "models/my_fb_user_info.h"
#include "routing/page_name.h"
#include "services/failure_text.h"
#include "shared/one_line_label.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_icons.h"
#include "utils/assets.h"
#include "widgets/data_label.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kBadgeSide = 40;
constexpr int kIconSide = 24;

// The badge's picture: the provider's icon on a round tint, in the accent
// colour when linked and in grey when not.
QPixmap badgePicture(bool google, bool linked, qreal ratio) {
    const ThemeData theme = ThemeService::baseTheme();
    const QColor colour = linked ? theme.colors.primary : MaterialColors::grey;
    // The pixmap is sized in device pixels and then told its ratio, so all painting below stays in
    // logical units. At ratio 2 it holds 80x80 pixels but is still drawn on as 40x40.
    QPixmap picture(QSize(kBadgeSide, kBadgeSide) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = colour;
    // Only the copy is made translucent; colour stays opaque for the icon or letter drawn on top.
    tint.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(QRectF(0, 0, kBadgeSide, kBadgeSide));
    // Centres the icon in the circle: (40 - 24) / 2 leaves 8 units on each side.
    const QRectF iconBox((kBadgeSide - kIconSide) / 2.0, (kBadgeSide - kIconSide) / 2.0, kIconSide,
                         kIconSide);
    if (!google) {
        painter.drawPixmap(iconBox.topLeft(),
                           AppIcons::pixmap(AppIcons::Name::mail, colour, kIconSide, ratio));
        return picture;
    }
    const QString logo = Assets::path(QStringLiteral("icons/google-logo.png"));
    QImage image;
    // A file that exists but cannot be decoded also ends in the letter branch, because load() then
    // returns false.
    if (QFile::exists(logo) && image.load(logo)) {
        if (!linked) image = image.convertToFormat(QImage::Format_Grayscale8);
        painter.drawImage(iconBox, image);
    } else {
        // Without the logo file the initial stands in for it.
        QFont font = theme.textStyle(TextStyleRole::titleLarge).font;
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(iconBox, Qt::AlignCenter, QStringLiteral("G"));
    }
    return picture;
}

}  // namespace

LinkedAccounts::LinkedAccounts(QWidget* parent)
    : QWidget(parent), heading_(new QLabel(this)), list_(new QFrame(this)) {
    setObjectName(QStringLiteral("linkedAccounts"));
    heading_->setObjectName(QStringLiteral("linkedAccountsHeading"));
    list_->setObjectName(QStringLiteral("linkedAccountsList"));
    list_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("card"));
    google_ = makeRow(QStringLiteral("googleRow"), false);
    email_ = makeRow(QStringLiteral("emailRow"), true);

    auto* rows = new QVBoxLayout(list_);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    // Row keeps no pointer to the row widget itself, so it is reached as the parent of the badge.
    rows->addWidget(google_.badge->parentWidget());
    auto* divider = new QFrame(list_);
    divider->setFrameShape(QFrame::HLine);
    rows->addWidget(divider);
    rows->addWidget(email_.badge->parentWidget());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(heading_);
    column->addWidget(list_);

    connect(google_.link, &QPushButton::clicked, this, &LinkedAccounts::linkGoogle);
    connect(google_.unlink, &QToolButton::clicked, this, [this] { unlink(ProviderId::google_com); });
    connect(email_.unlink, &QToolButton::clicked, this, [this] { unlink(ProviderId::password); });
    // E-mail is linked by giving the account a password.
    const auto changePassword = [] { engine::detach(PageName(PageName::changePassword).pushNamed()); };
    connect(email_.link, &QPushButton::clicked, this, changePassword);
    connect(email_.changePassword, &QToolButton::clicked, this, changePassword);

    // The stream's value is an optional around an optional account. Having no value yet and having
    // no account both flatten to nullopt here, which rebuild() shows as two unlinked rows.
    account_ = AuthService::firebaseUserStream().value().value_or(std::nullopt);
    accountSubscription_ = AuthService::firebaseUserStream().stream().listen(
        [this](const std::optional<AuthService::Account>& account) {
            account_ = account;
            rebuild();
        });
    applyLook();
    rebuild();
}

LinkedAccounts::~LinkedAccounts() = default;

// Creates the link and the unlink button in both rows; showRow() later decides which of them is
// visible. For Google, changePassword stays null, and showRow() tests for that.
LinkedAccounts::Row LinkedAccounts::makeRow(const QString& objectName, bool changePassword) {
    auto* row = new QWidget(list_);
    row->setObjectName(objectName);
    Row parts;
    parts.badge = new QLabel(row);
    parts.badge->setFixedSize(kBadgeSide, kBadgeSide);
    parts.title = new QLabel(row);
    parts.subtitle = new OneLineLabel(row);
    ThemeStyleSheet::setStyleProperty(parts.subtitle, ThemeStyleSheet::kRoleProperty, "secondaryText");
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(parts.title);
    texts->addWidget(parts.subtitle);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 12, 10);
    line->setSpacing(16);
    line->addWidget(parts.badge);
    // The stretch gives spare width to the texts, which pushes the buttons to the right edge.
    line->addLayout(texts, 1);
    if (changePassword) {
        parts.changePassword = new QToolButton(row);
        parts.changePassword->setObjectName(QStringLiteral("changePasswordButton"));
        parts.changePassword->setAutoRaise(true);
        parts.changePassword->setIconSize({22, 22});
        line->addWidget(parts.changePassword);
    }
    parts.unlink = new QToolButton(row);
    parts.unlink->setObjectName(QStringLiteral("unlinkButton"));
    parts.unlink->setAutoRaise(true);
    parts.unlink->setIconSize({22, 22});
    line->addWidget(parts.unlink);
    parts.link = new QPushButton(row);
    parts.link->setObjectName(QStringLiteral("linkButton"));
    parts.link->setProperty(ThemeStyleSheet::kVariantProperty, QStringLiteral("text"));
    line->addWidget(parts.link);
    return parts;
}

void LinkedAccounts::rebuild() {
    const QStringList providers = account_ ? account_->providers : QStringList();
    // Counts every provider of the account. With only "password" linked the size is 1, so the
    // e-mail row shows a disabled unlink button and Google offers Link; with two linked, either
    // can be removed.
    const bool canUnlink = providers.size() > 1;
    const auto linked = [&](bool (*test)(const QString&)) {
        return std::any_of(providers.cbegin(), providers.cend(), test);
    };
    // Each entry of an account shares its e-mail.
    const QString address = account_ ? account_->email : QString();
    const bool google = linked(&MyFBUserInfo::is_google_com_provider);
    const bool email = linked(&MyFBUserInfo::is_password_provider);
    showRow(google_, "Google", google, canUnlink, google ? address : QString(), false);
    showRow(email_, "Email", email, canUnlink, email ? address : QString(), true);
    // The badges are repainted on each rebuild, since their colours depend on the theme as well as
    // on the link state, and their pixels on the screen's ratio.
    google_.badge->setPixmap(badgePicture(true, google, devicePixelRatioF()));
    email_.badge->setPixmap(badgePicture(false, email, devicePixelRatioF()));
    // Emitted last, so a receiver finds both rows and badges already up to date.
    emit rebuilt();
}

void LinkedAccounts::showRow(Row& row, const char* titleKey, bool linked, bool canUnlink,
                             const QString& subtitle, bool withChangePassword) {
    const ThemeData theme = ThemeService::baseTheme();
    // The key is translated anew on each call, which is how a language change reaches the row
    // through rebuild().
    row.title->setText(MyString::tr(QString::fromLatin1(titleKey)));
    row.subtitle->setFullText(subtitle);
    row.subtitle->setVisible(!subtitle.isEmpty());
    if (row.changePassword) {
        row.changePassword->setVisible(linked && withChangePassword);
        row.changePassword->setToolTip(MyString::tr(QStringLiteral("Change Password")));
        row.changePassword->setIcon(AppIcons::icon(AppIcons::Name::key, theme.colors.primary, 22));
        row.changePassword->setEnabled(!busy_);
    }
    row.unlink->setVisible(linked);
    // Visibility and enabling are separate: the last linked method still shows its unlink button
    // but cannot use it, and a running action disables the button for a while.
    row.unlink->setEnabled(canUnlink && !busy_);
    row.unlink->setToolTip(MyString::tr(QStringLiteral("Unlink")));
    // The colour follows canUnlink and leaves busy_ out, so the icon does not change its look
    // while an action runs.
    QColor unlinkColour = theme.colors.primary;
    if (!canUnlink) {
        unlinkColour = MaterialColors::grey;
        unlinkColour.setAlphaF(0.3);
    }
    // The disabled look is drawn by the icon itself, so both modes keep it.
    QIcon icon;
    const QPixmap glyph = AppIcons::pixmap(AppIcons::Name::linkOff, unlinkColour, 22, devicePixelRatioF());
    icon.addPixmap(glyph, QIcon::Normal);
    icon.addPixmap(glyph, QIcon::Disabled);
    row.unlink->setIcon(icon);
    row.link->setVisible(!linked);
    row.link->setEnabled(!busy_);
    // Set before the width is measured below, because sizeHint() follows the translated text.
    row.link->setText(MyString::tr(QStringLiteral("Link")));
    // The row's texts give way, never the action.
    row.link->setMinimumWidth(row.link->sizeHint().width());
}

void LinkedAccounts::linkGoogle() {
    // Tested before the service is called, because a QCoro task starts running as soon as it is
    // created; a later test would come after the request had begun.
    if (busy_) return;
    engine::detach(act(AuthService::linkWithGoogle()));
}

void LinkedAccounts::unlink(ProviderId provider) {
    if (busy_) return;
    engine::detach(act(AuthService::unlinkProvider(provider)));
}

// Runs one link or unlink from start to finish. The task is taken by value so that the coroutine
// owns it across the wait, and busy_ is set before the first suspension, so a second click is
// turned away.
QCoro::Task<> LinkedAccounts::act(QCoro::Task<> action) {
    QPointer<LinkedAccounts> self(this);
    busy_ = true;
    rebuild();
    // The failure is kept rather than handled in the catch block, so that success and failure
    // share the same clean-up and the banner comes after the rows are usable again.
    std::exception_ptr failure;
    try {
        co_await std::move(action);
    } catch (...) {
        failure = std::current_exception();
    }
    // The widget may have been destroyed during the wait; from here on members are touched, so a
    // null pointer must end the coroutine.
    if (!self) co_return;
    busy_ = false;
    // The rows follow the account as it was read again.
    account_ = AuthService::firebaseUserStream().value().value_or(std::nullopt);
    rebuild();
    if (failure) CustomBanner::showError(this, FailureText::messageOf(failure, true));
}

void LinkedAccounts::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) rebuild();
    // Fonts are set by applyLook(), while icon and badge colours are set by rebuild(), so a new
    // palette needs both.
    if (event->type() == QEvent::PaletteChange) {
        applyLook();
        rebuild();
    }
}

void LinkedAccounts::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    heading_->setText(MyString::tr(QStringLiteral("Linked Accounts")));
    heading_->setFont(theme.textStyle(TextStyleRole::titleMedium).font);
    for (Row* row : {&google_, &email_}) row->title->setFont(theme.textStyle(TextStyleRole::titleSmall).font);
}
