#pragma once

#include <QEasingCurve>

// The cubic curves the page forms run on, each a cubic Bézier from (0, 0) to
// (1, 1) through two control points.
namespace PageCurves {

QEasingCurve cubic(double x1, double y1, double x2, double y2);

// Slow start, quick middle, long settle: the container transform opening.
QEasingCurve standardEasing();
// The standard ease mirrored (1 − f(1 − t)): the container transform closing.
QEasingCurve standardEasingFlipped();
QEasingCurve easeIn();
QEasingCurve easeOut();
// Fast out, then a long slow arrival: the bottom sheet.
QEasingCurve decelerate();
// Pulls back, then overshoots its end: the plain page.
QEasingCurve easeInOutBack();

}  // namespace PageCurves
