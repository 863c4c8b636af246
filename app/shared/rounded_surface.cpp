/*
 * Paints one shape in the widget's colour and, while pressed, paints the same shape again in
 * translucent grey on top.
 */
#include "shared/rounded_surface.h"

#include <QPainter>

void RoundedSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1 px pen straddles the edge it follows, so the shape shrinks by half a pixel per side to
    // keep the line inside the widget.
    const QRectF box = side ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    const auto fill = [&] {
        if (round)
            painter.drawEllipse(box);
        else
            painter.drawRoundedRect(box, kRadius, kRadius);
    };
    painter.setPen(side ? QPen(*side, 1) : Qt::NoPen);
    painter.setBrush(colour);
    fill();
    if (!pressed) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128, 40));
    fill();
}
