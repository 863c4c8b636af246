/*
 * Works out a dialog's scale and slide for a moment of its transition, and turns them into a
 * transform for painting.
 */
#include "routing/page_forms/dialog_transition.h"

#include <QEasingCurve>
#include <algorithm>

#include "routing/page_forms/page_curves.h"

DialogTransition DialogTransition::at(double t, Direction direction) {
    static const QEasingCurve easeOut = PageCurves::easeOut();
    static const QEasingCurve easeIn = PageCurves::easeIn();
    const QEasingCurve& curve = direction == Direction::opening ? easeOut : easeIn;
    t = std::clamp(t, 0.0, 1.0);
    // The growth happens in the last fifth of t, on the same curve as the slide.
    const double growth = std::clamp((t - 0.8) / 0.2, 0.0, 1.0);
    DialogTransition state;
    state.scale = 0.5 + 0.5 * curve.valueForProgress(growth);
    state.slide = 1.0 - curve.valueForProgress(t);
    return state;
}

// QTransform applies the last call first: a point is taken relative to the centre, scaled there,
// then put back and slid down. Slide 0.5 on a dialog 200 high lowers it by 100, whatever the
// scale.
QTransform DialogTransition::transform(const QRectF& rect) const {
    const QPointF centre = rect.center();
    QTransform result;
    result.translate(centre.x(), centre.y() + slide * rect.height());
    result.scale(scale, scale);
    result.translate(-centre.x(), -centre.y());
    return result;
}
