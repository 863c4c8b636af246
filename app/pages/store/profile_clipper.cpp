/*
 * Builds a rounded rectangle with a notch cut from its bottom edge, as one path with two outlines
 * running in opposite directions. getClip first calls preparing, which stores the notch's middle
 * as a fraction of the width; the point helpers turn that fraction back into coordinates, so they
 * need the same size.
 */
#include "pages/store/profile_clipper.h"

#include <QRectF>

void ProfileClipper::preparing(const QSizeF& size) {
    const qreal fraction = size.width() > 0 ? kNotchInset / size.width() : 0;
    // At width 400 the inset of 100 gives 0.25, so the middle lies at x = 100; right to left it is
    // 0.75 and x = 300. A zero width skips the division.
    fraction_ = direction_ == Qt::RightToLeft ? 1 - fraction : fraction;
}

QPainterPath ProfileClipper::getClip(const QSizeF& size) {
    preparing(size);
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    // Clockwise on screen.
    outline.addRoundedRect(QRectF(QPointF(0, 0), size), kCornerRadius, kCornerRadius);

    // The notch runs the other way round, so the non-zero rule leaves it out.
    const QPointF middle = center(size);
    outline.moveTo(firstCornor0(size));
    outline.lineTo(secoundCornor0(size));
    outline.quadTo(secoundCornor1(size), secoundCornor2(size));
    const QRectF circle(middle.x() - kNotchRadius, middle.y() - kNotchRadius, 2 * kNotchRadius,
                        2 * kNotchRadius);
    // From the right through the top to the left: counter-clockwise on screen.
    outline.arcTo(circle, 0, 180);
    outline.quadTo(firstCornor1(size), firstCornor0(size));
    // With the middle at x = 100 and height 210, the notch spans x = 30 to 170 on the bottom edge
    // and peaks at y = 140.
    outline.closeSubpath();
    return outline;
}

bool ProfileClipper::shouldReclip(const ProfileClipper& oldClipper) const {
    return oldClipper.fraction_ != fraction_ || oldClipper.direction_ != direction_;
}

QPointF ProfileClipper::center(const QSizeF& size) const {
    return {x(size), size.height() - kNotchLift};
}

QPointF ProfileClipper::firstCornor0(const QSizeF& size) const {
    return {x(size) - kFlare, size.height()};
}

QPointF ProfileClipper::firstCornor1(const QSizeF& size) const {
    return {x(size) - kNotchRadius, size.height()};
}

QPointF ProfileClipper::secoundCornor0(const QSizeF& size) const {
    return {x(size) + kFlare, size.height()};
}

QPointF ProfileClipper::secoundCornor1(const QSizeF& size) const {
    return {x(size) + kNotchRadius, size.height()};
}

QPointF ProfileClipper::secoundCornor2(const QSizeF& size) const {
    return {x(size) + kNotchRadius, size.height() - kNotchLift};
}
