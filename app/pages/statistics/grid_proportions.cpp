/*
 * Works out how wide a dashboard cell is for its height. The ratio functions take r from base()
 * and shift or scale it by breakpoint, so a change to base() moves several grids at once; two
 * mobile cases leave r out. Nothing is stored between calls, and a larger result means flatter
 * cells.
 */
#include "pages/statistics/grid_proportions.h"

#include <algorithm>

double GridProportions::base(double width) {
    // The floor keeps r from falling under 1.8 in narrow windows; at 1608 pixels the formula gives
    // 1.8 + 1.2 * 312 / 624 = 2.4.
    const double w = std::max(width, 1296.0);
    return 1.8 + 1.2 * (w - 1296) / 624;
}

double GridProportions::kpi(BreakPoints breakpoint, double width, double k) {
    const double r = base(width);
    switch (breakpoint) {
        case BreakPoints::mobile:
            return 1 + k;
        case BreakPoints::tablet:
            return r + 0.6 + k;
        case BreakPoints::desktop:
            return r + 0.5 + k;
        case BreakPoints::large:
        case BreakPoints::_zero:
            break;
    }
    return r + k;
}

double GridProportions::banner(BreakPoints breakpoint, double width) {
    const double r = base(width);
    switch (breakpoint) {
        case BreakPoints::mobile:
            // At r = 1.8 this gives 2.4, and it rises three times as fast as r.
            return 3 * r - 3;
        case BreakPoints::tablet:
            return 1.5 * r - 0.2;
        case BreakPoints::desktop:
            return r + 2;
        case BreakPoints::large:
        case BreakPoints::_zero:
            break;
    }
    return r;
}

double GridProportions::quickAction(BreakPoints breakpoint, double width) {
    const double r = base(width);
    switch (breakpoint) {
        case BreakPoints::mobile:
            return 0.95;
        case BreakPoints::tablet:
            return r + 0.5;
        case BreakPoints::desktop:
            return r + 1.5;
        case BreakPoints::large:
        case BreakPoints::_zero:
            break;
    }
    return r + 1.8;
}

int GridProportions::bannerColumns(BreakPoints breakpoint) {
    if (breakpoint == BreakPoints::mobile) return 1;
    if (breakpoint == BreakPoints::large) return 4;
    return 2;
}

int GridProportions::quickActionColumns(BreakPoints breakpoint) {
    return breakpoint == BreakPoints::mobile ? 3 : 2;
}
