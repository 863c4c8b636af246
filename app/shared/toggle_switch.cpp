/*
 * Draws and animates an on/off switch from one number, position_, between 0 and 1. A setChecked
 * call and a user's click both end in slideTo, which jumps to the new end or starts the animation,
 * and each animation step stores position_ and asks for a repaint. paintEvent takes the colours,
 * the outline and the thumb's size and place from position_, not from isChecked().
 */
#include "shared/toggle_switch.h"

#include <QPainter>

#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kSwitchSlideMs = 150;

QColor switchFaded(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

}  // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kSize);
    setAttribute(Qt::WA_Hover);
    slide_.setDuration(kSwitchSlideMs);
    slide_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        position_ = value.toReal();
        update();
    });
}

void ToggleSwitch::checkStateSet() {
    QAbstractButton::checkStateSet();
    slideTo(isChecked());
}

// During a click Qt holds back checkStateSet, so the slide has to be started from here as well.
void ToggleSwitch::nextCheckState() {
    QAbstractButton::nextCheckState();
    slideTo(isChecked());
}

void ToggleSwitch::slideTo(bool on) {
    const qreal target = on ? 1.0 : 0.0;
    // qFuzzyCompare is relative and fails against 0, hence the 1 added to both sides. The running
    // test matters when the switch is turned on and off before the first step: position_ is still
    // 0, yet the animation towards 1 must be stopped.
    if (qFuzzyCompare(position_ + 1.0, target + 1.0) && slide_.state() != QAbstractAnimation::Running) return;
    slide_.stop();
    // Not shown yet: nothing to watch slide.
    if (!isVisible()) {
        position_ = target;
        update();
        return;
    }
    // Starting from the present position lets a reversed slide turn back without a jump, for
    // example from 0.6 to 0.
    slide_.setStartValue(position_);
    slide_.setEndValue(target);
    slide_.start();
}

void ToggleSwitch::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToggleSwitch::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the edge, so the inset of 1 leaves room for the outer 0.75 of the
    // outline.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2.0;
    const QColor offTrack = ThemeStyleSheet::blend(colors.surface, colors.onSurface, 0.12);
    QColor fill = ThemeStyleSheet::blend(offTrack, colors.primary, position_);
    if (hovered_) fill = ThemeStyleSheet::blend(fill, colors.onSurface, 0.06);
    if (!isEnabled()) fill = switchFaded(fill, 0.5);
    painter.setPen(position_ < 0.5 ? QPen(switchFaded(colors.onSurface, 0.4), 1.5) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(switchFaded(colors.primary, 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-0.5, -0.5, 0.5, 0.5), radius, radius);
    }

    // The thumb grows as it reaches the on side, as the platform switches do.
    const qreal thumb = 16.0 + 8.0 * position_;
    // At 52 by 32 the track is 50 by 30, its radius 15 and the travel 20: the thumb's centre goes
    // from x 16 to 36 while its diameter grows from 16 to 24. Right to left, the same path is
    // mirrored.
    const qreal travel = track.width() - track.height();
    qreal along = travel * position_;
    if (layoutDirection() == Qt::RightToLeft) along = travel - along;
    const QPointF centre(track.left() + radius + along, track.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(position_ < 0.5 ? switchFaded(colors.onSurface, 0.55) : colors.onPrimary);
    painter.drawEllipse(centre, thumb / 2.0, thumb / 2.0);
}
