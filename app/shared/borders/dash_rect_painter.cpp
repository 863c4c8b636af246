#include "shared/borders/dash_rect_painter.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

void DashRectPainter::paint(QPainter& painter, const QSizeF& size, Qt::LayoutDirection direction) const {
    // The middle of the stroke half its width in, so no part of a dash is cut off at the edge.
    const qreal inset = strokeWidth / 2;
    const QRectF middle = QRectF(QPointF(0, 0), size).adjusted(inset, inset, -inset, -inset);
    if (middle.width() <= 0 || middle.height() <= 0) return;
    const BorderRadius corners = shape_.resolve(direction);
    const BorderRadius middleCorners{
        std::max(0.0, corners.topLeft - inset), std::max(0.0, corners.topRight - inset),
        std::max(0.0, corners.bottomRight - inset), std::max(0.0, corners.bottomLeft - inset), false};

    QPen pen(color_, strokeWidth, Qt::CustomDashLine, strokeCap, Qt::RoundJoin);
    // A pen measures its dashes in widths.
    pen.setDashPattern({dashLength / strokeWidth, gapLength / strokeWidth});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen);
    painter.drawPath(middleCorners.outline(middle));
    painter.restore();
}
