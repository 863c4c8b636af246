#pragma once

#include <QEasingCurve>

// Sizes and timings the drawer's parts share.
namespace DrawerMetrics {
// The panel's full width: the usual width of a navigation drawer.
inline constexpr int panelWidth = 304;
// The share of the panel a collapsed drawer keeps on screen: the end part, next to the pages.
inline constexpr double collapsedFactor = 0.222;
inline constexpr int collapsedWidth = static_cast<int>(panelWidth * collapsedFactor + 0.5);
// The empty strip above the pages, where the window's own title bar lies.
inline constexpr int titleStripHeight = 35;
inline constexpr int cornerRadius = 16;
// Expanding and collapsing.
inline constexpr int toggleMs = 500;
inline constexpr QEasingCurve::Type toggleCurve = QEasingCurve::InOutCubic;
}  // namespace DrawerMetrics
