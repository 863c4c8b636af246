#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

// The radii of a rounded rectangle's four corners. Plain radii name left and
// right; radii by text direction name the start and end sides, so right to
// left text swaps them.
struct BorderRadius {
    // Top-left (or top-start), top-right (top-end), bottom-right (bottom-end), bottom-left (bottom-start).
    qreal topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    bool byTextDirection = false;

    static BorderRadius circular(qreal radius) { return {radius, radius, radius, radius, false}; }
    static BorderRadius circularByTextDirection(qreal radius) {
        return {radius, radius, radius, radius, true};
    }

    // Plain radii for the direction: radii by text direction swap left and right under right to left.
    BorderRadius resolve(Qt::LayoutDirection direction) const;
    // Each radius times t; radii by text direction stay so.
    BorderRadius scale(qreal t) const;
    // Each radius from a to b by t; the kind is a's before the middle, b's from it.
    static BorderRadius lerp(const BorderRadius& a, const BorderRadius& b, qreal t);

    // The closed outline of the rectangle with these radii (read as plain
    // ones), clockwise from the end of the top-left corner on the top edge.
    // Radii too large for the rectangle shrink together so the corners fit.
    QPainterPath outline(const QRectF& rect) const;

    bool operator==(const BorderRadius&) const = default;
    QString toString() const;
};

size_t qHash(const BorderRadius& radius, size_t seed = 0);
