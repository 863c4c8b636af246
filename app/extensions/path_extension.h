#pragma once

#include <QPainterPath>

// Measures a drawing path along its outline and cuts pieces out of it by
// distance. Distances run from the start of the first contour, contour after
// contour; the jumps between contours do not count.
class PathExtension {
public:
    // The sum of the contour lengths; 0 for an empty path.
    static qreal totalLength(const QPainterPath& path);
    // The piece from start to end, both read modulo the total length; a piece
    // whose end comes before its start wraps past the outline's start. Each
    // contour piece begins with a move to its first point.
    static QPainterPath getSubPath(const QPainterPath& path, qreal start, qreal end);
};
