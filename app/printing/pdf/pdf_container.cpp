/*
 * Measures a box from the outside in, then paints it. The margin comes off the parent's
 * constraints, the fixed size is fitted into the rest, and border and padding come off that for
 * the child. The child's size then grows back through the same steps to give the box and the whole
 * element. The returned closure holds copies of what it draws with, so it does not need the
 * container any more.
 */
#include "printing/pdf/pdf_container.h"

#include <QPainterPath>

namespace {

// The part of the free space that goes before the child, for one axis.
double leadingShare(double free, bool before, bool after) {
    // With 40 points free this gives 0, 40 or, with neither side named, 20; before wins if both
    // are set.
    if (before) return 0;
    if (after) return free;
    return free / 2;
}

QPointF alignedOffset(Qt::Alignment alignment, QSizeF free, bool rightToLeft) {
    bool left = alignment & Qt::AlignLeft;
    bool right = alignment & Qt::AlignRight;
    // Only left and right swap: a centred child and the vertical placement are the same in both
    // directions.
    if (rightToLeft && !(alignment & Qt::AlignAbsolute)) std::swap(left, right);
    return {leadingShare(free.width(), left, right),
            leadingShare(free.height(), alignment & Qt::AlignTop, alignment & Qt::AlignBottom)};
}

}  // namespace

PdfContainer::PdfContainer(PdfWidget child, PdfContainerOptions options)
    : child_(std::move(child)), options_(std::move(options)) {}

PdfLayout PdfContainer::layout(const PdfConstraints& constraints, const PdfContext& context) const {
    const double border = options_.border.width;
    // The border takes room as padding does: a width of 2 and a padding of 10 put the child 12
    // points in.
    const QMarginsF inset = options_.padding + QMarginsF(border, border, border, border);
    const PdfConstraints box =
        constraints.deflated(options_.margin).tightened(options_.width, options_.height);

    PdfLayout child;
    QSizeF boxSize;
    QPointF childAt(inset.left(), inset.top());
    if (child_) {
        PdfConstraints inner = box.deflated(inset);
        // With the minimum kept, a fixed-size box could stretch the child to fill it and leave
        // nothing to align.
        if (options_.alignment) inner = inner.loosened();
        child = child_->layout(inner, context);
        QSizeF wanted = child.size.grownBy(inset);
        // An aligned child leaves the rest of a bounded space around it.
        if (options_.alignment) {
            // An unbounded axis keeps the child's own size, since an infinite box could not be
            // placed.
            if (box.hasBoundedWidth()) wanted.setWidth(box.maxWidth);
            if (box.hasBoundedHeight()) wanted.setHeight(box.maxHeight);
        }
        boxSize = box.constrain(wanted);
        if (options_.alignment) {
            // A child larger than the box would give negative space; cut to 0, it starts at the
            // padding's edge.
            const QSizeF free = (boxSize.shrunkBy(inset) - child.size).expandedTo({0, 0});
            childAt += alignedOffset(*options_.alignment, free, context.rightToLeft());
        }
    } else {
        boxSize = box.constrain(QSizeF(0, 0).grownBy(inset));
    }

    const QSizeF size = constraints.constrain(boxSize.grownBy(options_.margin));
    const QPointF boxAt(options_.margin.left(), options_.margin.top());
    const QColor color = options_.color;
    const PdfBorder outline = options_.border;
    const double radius = options_.radius;
    return {size, [=, child = std::move(child)](QPainter& painter, QPointF origin) {
                const QPointF topLeft = origin + boxAt;
                if (color.isValid() || outline.width > 0) {
                    painter.save();
                    painter.setPen(outline.width > 0 ? QPen(outline.color, outline.width) : QPen(Qt::NoPen));
                    painter.setBrush(color.isValid() ? QBrush(color) : QBrush(Qt::NoBrush));
                    // The border's line is centred on the edge of its own width.
                    const double half = outline.width / 2;
                    // A 100 by 50 box with a 2 point border draws a 98 by 48 rectangle at (1, 1),
                    // so the stroke ends exactly at the box's edge.
                    const QRectF rect = QRectF(topLeft, boxSize).adjusted(half, half, -half, -half);
                    if (radius > 0) {
                        painter.drawRoundedRect(rect, radius, radius);
                    } else {
                        painter.drawRect(rect);
                    }
                    painter.restore();
                }
                child.paintAt(painter, topLeft + childAt);
            }};
}
