/*
 * Draws a round button whose size follows one number, growth_, which an animation moves between 0
 * and 1. setOpen() starts the animation, and each step stores the value and repaints. Painting and
 * hit testing both take their circle from drawnCircle(), so the area that takes presses matches
 * the circle on screen at any stage of growth.
 */
#include "shared/avatars/add_photo_button.h"

#include <QPainter>

#include "utils/app_icons.h"

namespace {
constexpr int kAddPhotoGrowMs = 300;
// Room for the shadow: it falls 2 below the circle and blurs over 5.
constexpr qreal kShadowRoom = 4;
}  // namespace

AddPhotoButton::AddPhotoButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    animation_.setDuration(kAddPhotoGrowMs);
    animation_.setEasingCurve(QEasingCurve::InCirc);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        growth_ = value.toReal();
        // At zero nothing is drawn, so the mouse goes to whatever lies below; from the first
        // visible step on, the button takes it.
        setAttribute(Qt::WA_TransparentForMouseEvents, growth_ <= 0);
        update();
    });
    // No animation step has run yet, so the closed state is set by hand.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void AddPhotoButton::setOpen(bool open) {
    if (open == open_) return;
    open_ = open;
    animation_.stop();
    // Starting from the present growth avoids a jump when the direction turns midway. The full
    // duration applies even to a short remaining way.
    animation_.setStartValue(growth_);
    animation_.setEndValue(open ? 1.0 : 0.0);
    animation_.start();
}

void AddPhotoButton::setLook(Look look) {
    look_ = std::move(look);
    update();
}

QRectF AddPhotoButton::drawnCircle() const {
    // Anchored at the bottom end corner, so it grows out of that corner.
    const qreal room = look_.shadow ? kShadowRoom : 0;
    // A 50 by 50 button with a shadow, half grown: (50 - 8) * 0.5 = 21. Left to right, x and y are
    // both 50 - 4 - 21 = 25, so the bottom right corner stays at 46 while the circle grows. Right
    // to left, x stays at 4.
    const qreal side = (std::min(width(), height()) - 2 * room) * growth_;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const qreal x = rightToLeft ? room : width() - room - side;
    return {x, height() - room - side, side, side};
}

bool AddPhotoButton::hitButton(const QPoint& pos) const {
    const QRectF circle = drawnCircle();
    if (circle.isEmpty()) return false;
    const QPointF offset = QPointF(pos) - circle.center();
    // Compares squares to spare the root: a circle 42 wide takes presses up to a squared distance
    // of 42 * 42 / 4 = 441, which is a radius of 21.
    return offset.x() * offset.x() + offset.y() * offset.y() <= circle.width() * circle.width() / 4;
}

void AddPhotoButton::paintEvent(QPaintEvent* /*event*/) {
    const QRectF circle = drawnCircle();
    if (circle.width() < 1) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (look_.shadow) {
        // Black at a tenth, 2 down, fading out over 5.
        const QRectF shade =
            circle.translated(0, 2).adjusted(-kShadowRoom, -kShadowRoom, kShadowRoom, kShadowRoom);
        QRadialGradient gradient(shade.center(), shade.width() / 2);
        // The part of the gradient that lies under the circle. For a circle of 42 the shade is 50
        // wide, so the black stays even up to 21 / 25 = 0.84 and fades out from there.
        const qreal solid = (circle.width() / 2) / (shade.width() / 2);
        gradient.setColorAt(0, QColor(0, 0, 0, 26));
        gradient.setColorAt(solid, QColor(0, 0, 0, 26));
        gradient.setColorAt(1, QColor(0, 0, 0, 0));
        painter.setBrush(gradient);
        painter.drawEllipse(shade);
    }
    painter.setBrush(isDown() ? look_.fill.darker(110) : look_.fill);
    if (look_.ringWidth > 0) {
        const QColor ring = look_.ring.value_or(palette().color(QPalette::Window));
        painter.setPen(QPen(ring, look_.ringWidth));
        // A pen is centred on the outline, so the ellipse is drawn in by half the ring: a ring of
        // 4 moves it by 2, and the outer edge stays on the circle.
        const qreal half = look_.ringWidth / 2.0;
        painter.drawEllipse(circle.adjusted(half, half, -half, -half));
        painter.setPen(Qt::NoPen);
    } else {
        painter.drawEllipse(circle);
    }
    // A given side of 24 is drawn at 12 when half grown; with 0, a circle of 42 gets an icon of
    // 21. The minimum of 1 keeps the pixmap from having no size early in the growth.
    const int iconSide =
        std::max(1, look_.iconSide > 0 ? qRound(look_.iconSide * growth_) : qRound(circle.width() * 0.5));
    QRectF icon(0, 0, iconSide, iconSide);
    icon.moveCenter(circle.center());
    painter.drawPixmap(icon.topLeft(), AppIcons::pixmap(AppIcons::Name::addAPhoto, look_.icon, iconSide,
                                                        devicePixelRatioF()));
}
