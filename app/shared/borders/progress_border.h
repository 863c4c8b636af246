#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <optional>

#include "shared/borders/border_radius.h"
#include "shared/borders/border_side.h"

class QPainter;

// A rounded-rectangle outline drawn in two colours: a piece in the side's
// colour and the rest in the rest colour, both with round caps. Without a
// segment length the piece runs from the outline's start to `progress` (a
// fraction of its length); with one, the piece is a segment of that length
// starting at `progress`, so moving `progress` turns it round the outline.
// The outline starts at the end of the top-left corner on the top edge and
// runs clockwise.
class ProgressBorder {
public:
    ProgressBorder() = default;
    ProgressBorder(BorderSide side, BorderRadius borderRadius, qreal progress,
                   std::optional<qreal> segmentLength = std::nullopt, QColor restColor = Qt::transparent);

    const BorderSide& side() const { return side_; }
    const BorderRadius& borderRadius() const { return borderRadius_; }
    qreal progress() const { return progress_; }
    std::optional<qreal> segmentLength() const { return segmentLength_; }
    const QColor& restColor() const { return restColor_; }
    static constexpr Qt::PenCapStyle strokeCap = Qt::RoundCap;

    // A copy with the given fields replaced; segment length and rest colour are kept.
    ProgressBorder copyWith(std::optional<BorderSide> side = std::nullopt,
                            std::optional<BorderRadius> borderRadius = std::nullopt,
                            std::optional<qreal> progress = std::nullopt) const;

    // The piece of the rectangle's outline, or with reverse the rest of it.
    QPainterPath getOuterPath(const QRectF& rect, bool reverse = false,
                              Qt::LayoutDirection direction = Qt::LeftToRight) const;
    // The piece of the outline of the rectangle shrunk by the part of the
    // side's width that lies inside it.
    QPainterPath getInnerPath(const QRectF& rect, Qt::LayoutDirection direction = Qt::LeftToRight) const;
    // Strokes the piece in the side's colour, then the rest in the rest
    // colour, along the outline placed by the side's stroke alignment (inside
    // the rectangle by default, so a border fills its widget's edge). Nothing
    // for an empty rectangle or a side that is not drawn.
    void paint(QPainter& painter, const QRectF& rect, Qt::LayoutDirection direction = Qt::LeftToRight) const;

    // The side and every radius scaled by t.
    ProgressBorder scale(qreal t) const;
    // Every field from a to b by t; an absent segment length counts as 0
    // against a present one and stays absent when both are.
    static ProgressBorder lerp(const ProgressBorder& a, const ProgressBorder& b, qreal t);
    ProgressBorder lerpFrom(const ProgressBorder& from, qreal t) const { return lerp(from, *this, t); }
    ProgressBorder lerpTo(const ProgressBorder& to, qreal t) const { return lerp(*this, to, t); }

    bool operator==(const ProgressBorder&) const = default;
    QString toString() const;

private:
    // From start to end along the outline of the rectangle (or end to start, reversed).
    QPainterPath pieceOf(const QRectF& rect, const BorderRadius& radius, bool reverse,
                         Qt::LayoutDirection direction) const;

    BorderSide side_ = BorderSide::none();
    BorderRadius borderRadius_;
    qreal progress_ = 0;
    std::optional<qreal> segmentLength_;
    QColor restColor_ = Qt::transparent;
};

size_t qHash(const ProgressBorder& border, size_t seed = 0);
