/*
 * Converts a window's place and size to a monitor's pixels.
 */
#include "host/dpi_scaling.h"

namespace host {

QRect scaledWindowRect(QPoint origin, QSize size, double dpi) {
    const double scale = dpi / kLogicalDpi;
    // At 144 dpi the scale is 1.5: 15 gives 22.5 and becomes 22.
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return QRect(scaled(origin.x()), scaled(origin.y()), scaled(size.width()), scaled(size.height()));
}

}  // namespace host
