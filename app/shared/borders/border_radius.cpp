/*
 * Turns four corner radii into a closed path, and also mixes, scales and prints them. The flag
 * byTextDirection says whether left and right may still swap: resolve settles that for a direction
 * and clears the flag, while outline ignores it, so radii by text direction must be resolved
 * before they are drawn. Scaling and mixing do not clamp, so a radius can come out negative;
 * outline reads such a radius as 0.
 */
#include "shared/borders/border_radius.h"

#include <QHash>
#include <algorithm>

BorderRadius BorderRadius::resolve(Qt::LayoutDirection direction) const {
    BorderRadius plain = *this;
    // With the flag cleared, resolving the result again swaps nothing.
    plain.byTextDirection = false;
    if (byTextDirection && direction == Qt::RightToLeft) {
        std::swap(plain.topLeft, plain.topRight);
        std::swap(plain.bottomLeft, plain.bottomRight);
    }
    return plain;
}

BorderRadius BorderRadius::scale(qreal t) const {
    return {topLeft * t, topRight * t, bottomRight * t, bottomLeft * t, byTextDirection};
}

BorderRadius BorderRadius::lerp(const BorderRadius& a, const BorderRadius& b, qreal t) {
    auto mix = [t](qreal x, qreal y) { return x + (y - x) * t; };
    return {mix(a.topLeft, b.topLeft), mix(a.topRight, b.topRight), mix(a.bottomRight, b.bottomRight),
            mix(a.bottomLeft, b.bottomLeft), t < 0.5 ? a.byTextDirection : b.byTextDirection};
}

QPainterPath BorderRadius::outline(const QRectF& rect) const {
    const qreal w = rect.width(), h = rect.height();
    qreal tl = std::max(0.0, topLeft), tr = std::max(0.0, topRight);
    qreal br = std::max(0.0, bottomRight), bl = std::max(0.0, bottomLeft);
    // Shrink every radius by the same factor until neighbouring corners fit on each side.
    qreal fit = 1.0;
    // For a rectangle 100 by 40 with radii of 30, the top sum of 60 fits, but the left sum of 60
    // exceeds 40, so fit becomes 40 / 60 and every radius ends at 20.
    auto limit = [&fit](qreal side, qreal sum) {
        if (sum > side) fit = std::min(fit, side / sum);
    };
    limit(w, tl + tr);
    limit(w, bl + br);
    limit(h, tl + bl);
    limit(h, tr + br);
    tl *= fit, tr *= fit, br *= fit, bl *= fit;

    const qreal l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    QPainterPath path;
    path.moveTo(l + tl, t);
    path.lineTo(r - tr, t);
    // Angles run anticlockwise from three o'clock, so 90 with a sweep of -90 goes from the top to
    // the right. A radius of 0 needs no arc, as the lines already meet in the corner.
    if (tr > 0) path.arcTo(QRectF(r - 2 * tr, t, 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r, b - br);
    if (br > 0) path.arcTo(QRectF(r - 2 * br, b - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(l + bl, b);
    if (bl > 0) path.arcTo(QRectF(l, b - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(l, t + tl);
    if (tl > 0) path.arcTo(QRectF(l, t, 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

QString BorderRadius::toString() const {
    return QStringLiteral("%1(%2, %3, %4, %5)")
        .arg(byTextDirection ? QStringLiteral("BorderRadiusDirectional") : QStringLiteral("BorderRadius"))
        .arg(topLeft)
        .arg(topRight)
        .arg(bottomRight)
        .arg(bottomLeft);
}

size_t qHash(const BorderRadius& radius, size_t seed) {
    return qHashMulti(seed, radius.topLeft, radius.topRight, radius.bottomRight, radius.bottomLeft,
                      radius.byTextDirection);
}
