#pragma once

// A cubic Bézier ease from (0, 0) to (1, 1) worked out by bisection, to
// check the curves of the page forms against.
inline double referenceCubic(double x1, double y1, double x2, double y2, double x) {
    const auto at = [](double p1, double p2, double s) {
        return 3 * (1 - s) * (1 - s) * s * p1 + 3 * (1 - s) * s * s * p2 + s * s * s;
    };
    double low = 0.0, high = 1.0;
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2;
        (at(x1, x2, middle) < x ? low : high) = middle;
    }
    return at(y1, y2, (low + high) / 2);
}

inline double referenceEaseOut(double x) {
    return referenceCubic(0.0, 0.0, 0.58, 1.0, x);
}
inline double referenceEaseIn(double x) {
    return referenceCubic(0.42, 0.0, 1.0, 1.0, x);
}
