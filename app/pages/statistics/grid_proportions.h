#pragma once

#include "utils/break_points.h"

// The width-to-height ratios and columns of the dashboards' grids, which
// grow with the window: r is 1.8 up to 1296 pixels wide, 3.0 at 1920, and
// grows on beyond; each grid's cells follow r by the window's class.
class GridProportions {
public:
    static double base(double width);

    // k shifts the key-figure ratio (the statistics page's second row is lower).
    static double kpi(BreakPoints breakpoint, double width, double k = 0);
    static double banner(BreakPoints breakpoint, double width);
    static double quickAction(BreakPoints breakpoint, double width);

    static int kpiColumns(bool desktop) { return desktop ? 4 : 2; }
    static int bannerColumns(BreakPoints breakpoint);
    static int quickActionColumns(BreakPoints breakpoint);
};
