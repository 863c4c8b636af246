#pragma once

#include <QRectF>
#include <QTransform>

#include "routing/page_forms/dialog_transition.h"

// Where a dialog's child is drawn at a moment of its route's animation
// (0 to 1 while opening, 1 to 0 while closing), for screens that animate a
// dialog of their own the way the app's dialog pages do.
inline QTransform dialogTransitionBuilder(double animation, DialogTransition::Direction direction,
                                          const QRectF& child) {
    return DialogTransition::at(animation, direction).transform(child);
}
