#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <Qt>

// The outline of a store's cover: a rectangle with round corners and, at its
// lower start corner, a half-disc notch that flares into the bottom edge,
// where the logo sits with a ring of space around it.
class ProfileClipper {
public:
    // From the start edge to the middle of the notch.
    static constexpr qreal kNotchInset = 100;
    static constexpr qreal kNotchRadius = 60;
    // How far above the bottom edge the notch's centre lies.
    static constexpr qreal kNotchLift = 10;
    // Half the notch's width where it meets the bottom edge.
    static constexpr qreal kFlare = 70;
    static constexpr qreal kCornerRadius = 10;

    explicit ProfileClipper(Qt::LayoutDirection direction = Qt::LeftToRight) : direction_(direction) {}

    // Keeps where the notch's middle lies across a width, as a fraction of it.
    void preparing(const QSizeF& size);
    qreal fraction() const { return fraction_; }
    Qt::LayoutDirection direction() const { return direction_; }

    // The outline for the size, filled by the non-zero rule.
    QPainterPath getClip(const QSizeF& size);
    // A new outline is needed when the notch moved or the direction changed.
    bool shouldReclip(const ProfileClipper& oldClipper) const;

    // The points of the notch for the size, once prepared for it.
    QPointF center(const QSizeF& size) const;
    QPointF firstCornor0(const QSizeF& size) const;
    QPointF firstCornor1(const QSizeF& size) const;
    QPointF secoundCornor0(const QSizeF& size) const;
    QPointF secoundCornor1(const QSizeF& size) const;
    QPointF secoundCornor2(const QSizeF& size) const;

private:
    qreal x(const QSizeF& size) const { return size.width() * fraction_; }

    Qt::LayoutDirection direction_;
    qreal fraction_ = 0;
};
