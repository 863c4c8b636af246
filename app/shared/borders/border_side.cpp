/*
 * Scales and blends border sides so that one can fade in or out. For a blend, borderSideShownColor
 * picks the end colour of each side and borderSideMix mixes the two, alpha included, so a side
 * with style none fades without passing through a foreign hue.
 */
#include "shared/borders/border_side.h"

#include <QHash>
#include <algorithm>

namespace {

QColor borderSideMix(const QColor& a, const QColor& b, qreal t) {
    auto mix = [t](qreal x, qreal y) { return x + (y - x) * t; };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

QColor borderSideShownColor(const BorderSide& side, const BorderSide& other) {
    if (side.style == BorderSide::Style::solid) return side.color;
    QColor transparent = other.color;
    transparent.setAlpha(0);
    return transparent;
}

}  // namespace

BorderSide BorderSide::scale(qreal t) const {
    BorderSide scaled = *this;
    scaled.width = std::max(0.0, width * t);
    if (t <= 0) scaled.style = Style::none;
    return scaled;
}

BorderSide BorderSide::lerp(const BorderSide& a, const BorderSide& b, qreal t) {
    // The ends come back unchanged, so a side going to none really ends with that style; in
    // between it counts as solid.
    if (t <= 0) return a;
    if (t >= 1) return b;
    BorderSide mixed;
    mixed.width = std::max(0.0, a.width + (b.width - a.width) * t);
    mixed.strokeAlign = a.strokeAlign + (b.strokeAlign - a.strokeAlign) * t;
    const bool neither = a.style == Style::none && b.style == Style::none;
    mixed.style = neither ? Style::none : Style::solid;
    // From solid red, width 4, to none() at t 0.25, the width is 3 and the colour is red with
    // alpha 0.75.
    mixed.color =
        neither ? a.color : borderSideMix(borderSideShownColor(a, b), borderSideShownColor(b, a), t);
    return mixed;
}

QString BorderSide::toString() const {
    return QStringLiteral("BorderSide(%1, %2, %3, %4)")
        .arg(color.name(QColor::HexArgb))
        .arg(width)
        .arg(style == Style::none ? QStringLiteral("none") : QStringLiteral("solid"))
        .arg(strokeAlign);
}

size_t qHash(const BorderSide& side, size_t seed) {
    return qHashMulti(seed, side.color.rgba64(), side.width, int(side.style), side.strokeAlign);
}
