/*
 * Builds easing curves, all but one through cubic, which makes a spline of a single Bézier
 * segment; the mirrored curve wraps a plain function instead.
 */
#include "routing/page_forms/page_curves.h"

namespace {

qreal pageCurvesStandardFlipped(qreal t) {
    // setCustomType takes a bare function pointer that carries no state, so the curve to mirror is
    // a static, built on the first call.
    static const QEasingCurve standard = PageCurves::standardEasing();
    return 1.0 - standard.valueForProgress(1.0 - t);
}

}  // namespace

namespace PageCurves {

QEasingCurve cubic(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve standardEasing() {
    return cubic(0.4, 0.0, 0.2, 1.0);
}

QEasingCurve standardEasingFlipped() {
    QEasingCurve curve;
    curve.setCustomType(pageCurvesStandardFlipped);
    return curve;
}

QEasingCurve easeIn() {
    return cubic(0.42, 0.0, 1.0, 1.0);
}
QEasingCurve easeOut() {
    return cubic(0.0, 0.0, 0.58, 1.0);
}
QEasingCurve decelerate() {
    return cubic(0.0, 0.0, 0.2, 1.0);
}
QEasingCurve easeInOutBack() {
    return cubic(0.68, -0.55, 0.265, 1.55);
}

}  // namespace PageCurves
