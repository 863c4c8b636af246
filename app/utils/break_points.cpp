/*
 * Gives each layout class its width and name, and tests whether a width falls in it.
 */
#include "utils/break_points.h"

#include <array>
#include <cmath>

namespace {

// Both arrays are indexed by BreakPoints::Value, so their order must follow the enum.
constexpr std::array<double, 5> breakPointWidths{0, 672, 990, 1296, 1640};
constexpr std::array<const char*, 5> breakPointNames{"_zero", "mobile", "tablet", "desktop", "large"};

}  // namespace

double BreakPoints::value() const {
    return breakPointWidths[value_];
}

bool BreakPoints::isSize(double width) const {
    if (std::isnan(width) || value_ == _zero) return false;
    if (value_ == large) return width > breakPointWidths[desktop];
    // Both bounds are exclusive: 672 itself is neither mobile nor tablet.
    return width > breakPointWidths[value_ - 1] && width < breakPointWidths[value_];
}

QString BreakPoints::toString() const {
    return QStringLiteral("BreakPoints.") + breakPointNames[value_];
}
