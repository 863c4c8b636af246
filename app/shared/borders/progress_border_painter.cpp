/*
 * Leaves all drawing to ProgressBorder::paint, which puts back the painter state it changes.
 */
#include "shared/borders/progress_border_painter.h"

void ProgressBorderPainter::paint(QPainter& painter, const QSizeF& size,
                                  Qt::LayoutDirection direction) const {
    border_.paint(painter, QRectF(QPointF(0, 0), size), direction);
}
