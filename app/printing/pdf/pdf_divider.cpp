/*
 * Reduces a divider to one filled rectangle, centred in its band and shortened by its indents,
 * which the returned closure shifts to the place it is painted at.
 */
#include "printing/pdf/pdf_divider.h"

#include <algorithm>

PdfLayout PdfDivider::layout(const PdfConstraints& constraints, const PdfContext& context) const {
    const bool horizontal = options_.orientation == Qt::Horizontal;
    const double band = std::max(options_.extent, options_.thickness);
    // Without a limit there is no length to fill, so the rule falls back to the parent's minimum.
    const double along = horizontal ? (constraints.hasBoundedWidth() ? constraints.maxWidth : 0)
                                    : (constraints.hasBoundedHeight() ? constraints.maxHeight : 0);
    const QSizeF size = constraints.constrain(horizontal ? QSizeF(along, band) : QSizeF(band, along));

    // A width of 200 with indents 10 and 30 leaves 160, from 10 to 170, or from 30 to 190 on a
    // right-to-left page.
    const double length =
        std::max(0.0, (horizontal ? size.width() : size.height()) - options_.indent - options_.endIndent);
    const double across = ((horizontal ? size.height() : size.width()) - options_.thickness) / 2;
    // A horizontal rule's start is the page's start side.
    const double start = horizontal && context.rightToLeft() ? options_.endIndent : options_.indent;
    const QRectF rule = horizontal ? QRectF(start, across, length, options_.thickness)
                                   : QRectF(across, start, options_.thickness, length);
    return {size, [rule, color = options_.color](QPainter& painter, QPointF at) {
                painter.fillRect(rule.translated(at), color);
            }};
}
