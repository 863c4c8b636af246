#pragma once

#include <QColor>
#include <QSizeF>

#include "shared/borders/border_radius.h"

class QPainter;

// A dashed rounded outline: dashes 10 long with gaps of 10, width 4 and
// round caps, repeating along the outline from its start.
class DashRectPainter {
public:
    static constexpr qreal strokeWidth = 4;
    static constexpr qreal dashLength = 10;
    static constexpr qreal gapLength = 10;
    static constexpr Qt::PenCapStyle strokeCap = Qt::RoundCap;

    DashRectPainter(QColor color, BorderRadius shape) : color_(color), shape_(shape) {}

    const QColor& color() const { return color_; }
    const BorderRadius& shape() const { return shape_; }
    // The outline of an area of the given size, drawn so the whole stroke lies within the area.
    void paint(QPainter& painter, const QSizeF& size, Qt::LayoutDirection direction) const;

private:
    QColor color_;
    BorderRadius shape_;
};
