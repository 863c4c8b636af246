/*
 * Draws a push button that either offers an update check or shows that one is running.
 * setChecking() and setCompact() only record state and call paint(), which derives text, tooltip
 * and icon from checking_, compact_ and the theme. While a check runs, turn_ calls paint() for
 * each animation step, so the circle turns without a timer of its own.
 */
#include "pages/settings/check_update_button.h"

#include <QEvent>
#include <QPainter>

#include "extensions/my_string.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kCheckIconSize = 18;

// Draws three quarters of a ring, with turn running from 0 to 1 for one full round. Qt counts arc
// angles in sixteenths of a degree, counter-clockwise, so the minus sign makes it turn clockwise:
// turn 0.25 starts the arc at -1440, a quarter round on.
QPixmap checkProgressCircle(const QColor& colour, double turn) {
    QPixmap pixmap(kCheckIconSize * 2, kCheckIconSize * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring(2, 2, kCheckIconSize - 4, kCheckIconSize - 4);
    painter.drawArc(ring, int(-turn * 360 * 16), 270 * 16);
    return pixmap;
}

}  // namespace

CheckUpdateButton::CheckUpdateButton(QWidget* parent) : IconTextButton(parent) {
    setObjectName(QStringLiteral("checkUpdateButton"));
    ThemeStyleSheet::setStyleProperty(this, ThemeStyleSheet::kVariantProperty, QStringLiteral("outlined"));
    setCursor(Qt::PointingHandCursor);
    setIconSize({kCheckIconSize, kCheckIconSize});
    turn_.setStartValue(0.0);
    turn_.setEndValue(1.0);
    turn_.setDuration(900);
    turn_.setLoopCount(-1);
    connect(&turn_, &QVariantAnimation::valueChanged, this, [this] { paint(); });
    paint();
}

void CheckUpdateButton::setChecking(bool checking) {
    // A repeated call must not restart the animation, or the circle would jump back to its start.
    if (checking == checking_) return;
    checking_ = checking;
    setEnabled(!checking);
    if (checking)
        turn_.start();
    else
        turn_.stop();
    paint();
}

void CheckUpdateButton::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    paint();
}

QString CheckUpdateButton::label() const {
    return MyString::tr(checking_ ? QStringLiteral("Checking for updates")
                                  : QStringLiteral("Check for Update"));
}

void CheckUpdateButton::paint() {
    const QColor colour = ThemeService::baseTheme().colors.primary;
    const QString words = label();
    const QString shown = compact_ ? QString() : words;
    // paint() runs on every animation step, so text and tooltip are set only when they differ.
    if (text() != shown) setText(shown);
    const QString tip = compact_ ? words : QString();
    if (toolTip() != tip) setToolTip(tip);
    setIcon(checking_ ? QIcon(checkProgressCircle(colour, turn_.currentValue().toDouble()))
                      : AppIcons::icon(AppIcons::Name::refresh, colour, kCheckIconSize));
}

void CheckUpdateButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) paint();
}
