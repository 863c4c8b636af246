/*
 * One optional action decides whether the button is enabled and which cursor it shows, while
 * presses and shading both keep to the circle inscribed in the widget. A click reads the action at
 * that moment, so setAction can replace it without a new connection.
 */
#include "shared/avatars/circle_tap_area.h"

#include <QPainter>
#include <QPainterPath>

CircleTapArea::CircleTapArea(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setAction({});
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_) action_();
    });
}

void CircleTapArea::setAction(std::function<void()> action) {
    action_ = std::move(action);
    setEnabled(bool(action_));
    if (action_)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

// Squared distances are compared, which spares a root. In a 40 by 40 area the radius is 20, so the
// corner (0, 0) lies at 400 + 400 = 800, beyond 400, and is not a hit.
bool CircleTapArea::hitButton(const QPoint& pos) const {
    const QPointF offset = QPointF(pos) - QRectF(rect()).center();
    const qreal radius = std::min(width(), height()) / 2.0;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

void CircleTapArea::paintEvent(QPaintEvent* /*event*/) {
    // Only a faint shade under the pointer or the press; the avatar shows through.
    if (!isEnabled() || !(underMouse() || isDown())) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shade = palette().color(QPalette::WindowText);
    shade.setAlphaF(isDown() ? 0.16 : 0.08);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    const qreal side = std::min(width(), height());
    QRectF circle(0, 0, side, side);
    circle.moveCenter(QRectF(rect()).center());
    painter.drawEllipse(circle);
}
