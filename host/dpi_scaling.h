#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace host {

// Logical units are pixels at this many dots per inch.
inline constexpr double kLogicalDpi = 96.0;

// The window rectangle in physical pixels on a monitor of the given DPI: each
// value is multiplied by dpi / 96 as a real number and truncated toward zero.
QRect scaledWindowRect(QPoint origin, QSize size, double dpi);

}  // namespace host
