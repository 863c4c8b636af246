/*
 * Cuts a rounded outline into a piece and the rest, and strokes each in its own colour. The
 * cutting is done in pieceOf for painting and for the outer and inner paths, which differ in the
 * rectangle and radii they give it. Borders are used as values: copying with changes, scaling and
 * mixing return new ones and leave the original as it was.
 */
#include "shared/borders/progress_border.h"

#include <QHash>
#include <QPainter>
#include <QPen>
#include <algorithm>

#include "extensions/path_extension.h"

ProgressBorder::ProgressBorder(BorderSide side, BorderRadius borderRadius, qreal progress,
                               std::optional<qreal> segmentLength, QColor restColor)
    : side_(side),
      borderRadius_(borderRadius),
      progress_(progress),
      segmentLength_(segmentLength),
      restColor_(restColor) {}

ProgressBorder ProgressBorder::copyWith(std::optional<BorderSide> side,
                                        std::optional<BorderRadius> borderRadius,
                                        std::optional<qreal> progress) const {
    return {side.value_or(side_), borderRadius.value_or(borderRadius_), progress.value_or(progress_),
            segmentLength_, restColor_};
}

QPainterPath ProgressBorder::pieceOf(const QRectF& rect, const BorderRadius& radius, bool reverse,
                                     Qt::LayoutDirection direction) const {
    const QPainterPath outline = radius.resolve(direction).outline(rect);
    const qreal length = PathExtension::totalLength(outline);
    // For an outline 200 long and progress 0.75, the piece runs from 0 to 150 without a segment;
    // with a segment of 0.5 it runs from 150 to 250. That end lies past the length and goes to
    // getSubPath as it is.
    const qreal start = segmentLength_ ? length * progress_ : 0.0;
    const qreal end = segmentLength_ ? start + *segmentLength_ * length : length * progress_;
    return reverse ? PathExtension::getSubPath(outline, end, start)
                   : PathExtension::getSubPath(outline, start, end);
}

QPainterPath ProgressBorder::getOuterPath(const QRectF& rect, bool reverse,
                                          Qt::LayoutDirection direction) const {
    return pieceOf(rect, borderRadius_, reverse, direction);
}

QPainterPath ProgressBorder::getInnerPath(const QRectF& rect, Qt::LayoutDirection direction) const {
    // The share of the width that lies inside the rectangle: for width 4 it is 4 at alignment -1,
    // 2 at 0 and 0 at 1.
    const qreal inset = side_.width * (1 - (side_.strokeAlign + 1) / 2);
    return pieceOf(rect.adjusted(inset, inset, -inset, -inset), borderRadius_, false, direction);
}

void ProgressBorder::paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction) const {
    if (rect.left() >= rect.right() || rect.top() >= rect.bottom() || side_.style == BorderSide::Style::none)
        return;
    // The middle of the stroke, so an inside stroke keeps its whole width within the rectangle.
    const qreal outset = side_.strokeOutset();
    const QRectF middle = rect.adjusted(-outset, -outset, outset, outset);
    // An inside stroke can use up a small rectangle: with width 3, one that is 3 wide has no
    // middle line left.
    if (middle.width() <= 0 || middle.height() <= 0) return;
    const BorderRadius radius = borderRadius_.resolve(direction);
    // The radii move with the outline to keep the corners concentric: width 3 at alignment -1
    // gives an outset of -1.5, so a radius of 12 becomes 10.5, and one below 1.5 stops at 0.
    const BorderRadius middleRadius{
        std::max(0.0, radius.topLeft + outset), std::max(0.0, radius.topRight + outset),
        std::max(0.0, radius.bottomRight + outset), std::max(0.0, radius.bottomLeft + outset), false};

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QPen pen(side_.color, side_.width, Qt::SolidLine, strokeCap, Qt::RoundJoin);
    painter.setPen(pen);
    // The radii are already resolved, so the direction passed here changes nothing.
    painter.drawPath(pieceOf(middle, middleRadius, false, Qt::LeftToRight));
    pen.setColor(restColor_);
    painter.setPen(pen);
    // Drawn second, so where the round caps overlap, the rest colour lies on top.
    painter.drawPath(pieceOf(middle, middleRadius, true, Qt::LeftToRight));
    painter.restore();
}

ProgressBorder ProgressBorder::scale(qreal t) const {
    // Progress and segment length are fractions of the outline, so they hold at any size and are
    // not scaled.
    ProgressBorder scaled = *this;
    scaled.side_ = side_.scale(t);
    scaled.borderRadius_ = borderRadius_.scale(t);
    return scaled;
}

ProgressBorder ProgressBorder::lerp(const ProgressBorder& a, const ProgressBorder& b, qreal t) {
    auto mix = [t](qreal x, qreal y) { return x + (y - x) * t; };
    std::optional<qreal> segment;
    // From no segment to one of 0.5, t 0.5 gives 0.25. The result has a segment even at t 0, so
    // pieceOf reads progress as its start.
    if (a.segmentLength_ || b.segmentLength_)
        segment = mix(a.segmentLength_.value_or(0), b.segmentLength_.value_or(0));
    const QColor rest = QColor::fromRgbF(
        mix(a.restColor_.redF(), b.restColor_.redF()), mix(a.restColor_.greenF(), b.restColor_.greenF()),
        mix(a.restColor_.blueF(), b.restColor_.blueF()), mix(a.restColor_.alphaF(), b.restColor_.alphaF()));
    return {BorderSide::lerp(a.side_, b.side_, t), BorderRadius::lerp(a.borderRadius_, b.borderRadius_, t),
            mix(a.progress_, b.progress_), segment, rest};
}

QString ProgressBorder::toString() const {
    return QStringLiteral("ProgressBorder(%1, %2, %3, %4, %5, %6)")
        .arg(side_.toString(), borderRadius_.toString())
        .arg(progress_)
        .arg(QStringLiteral("round"))
        .arg(segmentLength_ ? QString::number(*segmentLength_) : QStringLiteral("null"))
        .arg(restColor_.name(QColor::HexArgb));
}

size_t qHash(const ProgressBorder& border, size_t seed) {
    return qHashMulti(seed, border.side(), border.borderRadius(), border.progress(),
                      border.segmentLength().value_or(-1), border.segmentLength().has_value(),
                      border.restColor().rgba64(), int(ProgressBorder::strokeCap));
}
