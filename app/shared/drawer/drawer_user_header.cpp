#include "shared/drawer/drawer_user_header.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "extensions/my_string.h"
#include "shared/avatars/user_avatar.h"
#include "shared/sign_in_widget.h"
#include "shared/text/plain_tool_tip.h"
#include "widgets/data_label.h"
#include "widgets/theme_service.h"

namespace {
constexpr int kDrawerHeaderPadding = 16;
constexpr int kDrawerHeaderAvatarExpanded = 72;
constexpr int kDrawerHeaderAvatarCollapsed = 35;
constexpr int kDrawerHeaderAvatarGrowMs = 400;
constexpr int kDrawerHeaderSignInShrinkMs = 500;
constexpr int kDrawerHeaderSignInMargin = 12;

// Missing text and text of blanks alone both come out empty, so the caller needs a single check.
QString drawerHeaderText(const std::optional<QString>& text) {
    return text.value_or(QString()).trimmed();
}
}  // namespace

DrawerUserHeader::DrawerUserHeader(QWidget* parent)
    : QWidget(parent),
      avatarHolder_(new QWidget(this)),
      avatar_(new UserAvatar(std::nullopt, std::nullopt, &UserAvatar::go2Profile, avatarHolder_)),
      nameLabel_(new DataLabel(this)),
      emailLabel_(new DataLabel(this)),
      signIn_(new SignInWidget(this)) {
    setObjectName(QStringLiteral("DrawerUserHeader"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The holder stays at 72 pixels in both states, so a smaller avatar does not change the
    // header's height.
    avatarHolder_->setFixedSize(kDrawerHeaderAvatarExpanded, kDrawerHeaderAvatarExpanded);
    nameLabel_->setObjectName(QStringLiteral("DrawerUserName"));
    emailLabel_->setObjectName(QStringLiteral("DrawerUserEmail"));
    for (QLabel* label : {nameLabel_, emailLabel_}) {
        // Long names and addresses are cut to the width on purpose.
        label->setProperty("layoutAuditExempt", true);
        label->setMinimumWidth(1);
        // With the Ignored policy a long text cannot widen the header.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        QSizePolicy policy = label->sizePolicy();
        // Hidden labels keep their room in the column, so collapsing does not pull the menu below
        // upwards.
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kDrawerHeaderPadding, kDrawerHeaderPadding, kDrawerHeaderPadding,
                               kDrawerHeaderPadding);
    column->setSpacing(4);
    auto* avatarRow = new QHBoxLayout;
    avatarRow->addWidget(avatarHolder_);
    avatarRow->addStretch(1);
    column->addLayout(avatarRow);
    column->addSpacing(8);
    column->addWidget(nameLabel_);
    column->addWidget(emailLabel_);

    avatarGrow_.setDuration(kDrawerHeaderAvatarGrowMs);
    // This curve runs past 1 before it settles, so the avatar is briefly larger than its target.
    avatarGrow_.setEasingCurve(QEasingCurve::OutBack);
    connect(&avatarGrow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        avatarGrowth_ = value.toReal();
        placeAvatar();
    });
    signInShrink_.setDuration(kDrawerHeaderSignInShrinkMs);
    // This curve leaves the range at both ends; placeSignIn() cuts off the part below 0.
    signInShrink_.setEasingCurve(QEasingCurve::InOutBack);
    connect(&signInShrink_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        signInScale_ = value.toReal();
        placeSignIn();
    });
    applyTheme();
}

void DrawerUserHeader::apply(const std::optional<User>& user, bool expanded, Qt::LayoutDirection ambient,
                             bool animate) {
    // The first call has no earlier state to move from, so it places everything outright even if
    // asked to animate.
    animate = animate && applied_;
    const bool toggled = applied_ && expanded != expanded_;
    applied_ = true;
    expanded_ = expanded;

    const Qt::LayoutDirection opposite = ambient == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight;
    // A change of direction reaches changeEvent() at once, which places the avatar and the button
    // with the old sizes. The placing calls further down then settle them.
    setLayoutDirection(expanded ? ambient : opposite);

    const auto& shown = avatar_->user();
    // Equal means no user on both sides, or the same uid and avatar. A changed name or e-mail does
    // not count here, as the labels are set on every call anyway.
    const bool sameUser = shown.has_value() == user.has_value() &&
                          (!user || (shown->uid == user->uid && shown->avatar == user->avatar));
    if (!sameUser) avatar_->setUser(user);
    const QString displayName = user ? user->displayName() : QString();
    // Having no user and having an empty display name lead to the same fallback text.
    name_ = displayName.isEmpty() ? MyString::tr(QStringLiteral("logo")) : displayName;
    const QString address = user ? drawerHeaderText(user->email) : QString();
    // An address reads left to right in an Arabic header too.
    email_ = address.isEmpty() ? MyString::tr(QStringLiteral("Sign In For Best Experience"))
                               : MyString::isolateLeftToRight(address);
    // Names and addresses in Latin letters still start where the interface's text starts.
    const Qt::Alignment start = QStyle::visualAlignment(ambient, Qt::AlignLeft) | Qt::AlignAbsolute;
    // The side in start is already final for the surrounding direction. AlignAbsolute keeps the
    // label from mirroring it again by its own direction, which is the opposite one while
    // collapsed.
    nameLabel_->setAlignment(start | Qt::AlignVCenter);
    emailLabel_->setAlignment(start | Qt::AlignVCenter);
    nameLabel_->setVisible(expanded);
    emailLabel_->setVisible(expanded);
    PlainToolTip::set(nameLabel_, name_);
    PlainToolTip::set(emailLabel_, email_);
    elideTexts();

    avatarSize_ = expanded ? kDrawerHeaderAvatarExpanded : kDrawerHeaderAvatarCollapsed;
    if (toggled && animate) {
        avatarGrow_.stop();
        // The avatar does not shrink or grow from its old size: it starts from nothing at its new
        // place and swells to 72 or 35 pixels.
        avatarGrowth_ = 0;
        avatarGrow_.setStartValue(0.0);
        avatarGrow_.setEndValue(1.0);
        avatarGrow_.start();
    } else if (avatarGrow_.state() != QAbstractAnimation::Running) {
        // Reached only when no growth is running, so a repeated apply() lets one that has begun
        // finish.
        avatarGrowth_ = 1;
    }
    placeAvatar();

    const bool signedIn = user && !user->uid.isEmpty();
    const qreal signInTarget = signedIn ? 0 : 1;
    if (!animate) {
        signInShrink_.stop();
        signInScale_ = signInTarget;
    } else if (signedIn != signedIn_) {
        signInShrink_.stop();
        // A change of sign-in state in the middle of a run goes on from the present scale, without
        // a jump.
        signInShrink_.setStartValue(signInScale_);
        signInShrink_.setEndValue(signInTarget);
        signInShrink_.start();
    }
    // Stored only now, because the comparison above needs the previous state.
    signedIn_ = signedIn;
    applyTheme();
    placeSignIn();
}

void DrawerUserHeader::placeAvatar() {
    // The avatar stands at the holder's leading top corner: the panel's start
    // when expanded and, laid out the other way round, its end when collapsed.
    const int size = std::max(0, qRound(avatarSize_ * avatarGrowth_));
    const QRect full = QStyle::visualRect(avatarHolder_->layoutDirection(), avatarHolder_->rect(),
                                          QRect(0, 0, avatarSize_, avatarSize_));
    // The avatar grows around the middle of its final square. At half of 72 it is 36 wide, and as
    // the square's centre is 35 in whole pixels, its corner lies at 35 - 18 = 17.
    avatar_->setGeometry(QRect(0, 0, size, size).translated(full.center() - QPoint(size / 2, size / 2)));
    avatar_->setVisible(size > 0);
}

void DrawerUserHeader::placeSignIn() {
    const QSize full = signIn_->sizeHint();
    // The curve's dip below 0 would otherwise give a negative size.
    const qreal scale = std::max(0.0, signInScale_);
    const QSize shown(qRound(full.width() * scale), qRound(full.height() * scale));
    // It shrinks towards the header's top end corner.
    const QRect ltr(width() - kDrawerHeaderSignInMargin - shown.width(), kDrawerHeaderSignInMargin,
                    shown.width(), shown.height());
    // While collapsed the header's direction is turned round, so the button goes to the panel's
    // start side, away from the strip left on screen.
    signIn_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), ltr));
    signIn_->setVisible(!shown.isEmpty());
    // No layout reserves room for the button, so it has to lie above whatever it overlaps.
    signIn_->raise();
}

void DrawerUserHeader::elideTexts() {
    // A panel of 304 leaves 304 - 2 * 16 = 272 pixels for the texts. The floor of 1 covers a
    // header narrower than its padding.
    const int width = std::max(1, this->width() - 2 * kDrawerHeaderPadding);
    nameLabel_->setText(nameLabel_->fontMetrics().elidedText(name_, Qt::ElideRight, width));
    emailLabel_->setText(emailLabel_->fontMetrics().elidedText(email_, Qt::ElideRight, width));
}

void DrawerUserHeader::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    QFont nameFont = theme.textStyle(TextStyleRole::bodyLarge).font;
    nameFont.setWeight(QFont::Bold);
    nameLabel_->setFont(nameFont);
    emailLabel_->setFont(theme.textStyle(TextStyleRole::bodyMedium).font);
    for (QLabel* label : {nameLabel_, emailLabel_}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, theme.colors.onPrimary);
        label->setPalette(palette);
    }
    update();
}

void DrawerUserHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ThemeService::baseTheme().colors.primary);
}

void DrawerUserHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The labels hold texts already cut for the old width, so they are cut again from the full
    // ones.
    elideTexts();
    placeSignIn();
}

void DrawerUserHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        placeAvatar();
        placeSignIn();
    }
}
