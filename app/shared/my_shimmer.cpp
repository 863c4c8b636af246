/*
 * Creates each colour on first use and returns a reference that stays valid afterwards.
 */
#include "shared/my_shimmer.h"

#include <cmath>

const QColor& MyShimmer::baseColor() {
    // 0.3 * 255 is 76.5, rounded to an alpha of 77.
    static const QColor color(0xE0, 0xE0, 0xE0, static_cast<int>(std::lround(0.3 * 255)));
    return color;
}

const QColor& MyShimmer::highlightColor() {
    static const QColor color(0xF5, 0xF5, 0xF5);
    return color;
}
