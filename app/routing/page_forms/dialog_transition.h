#pragma once

#include <QRectF>
#include <QTransform>

// How a dialog stands at one moment of its transition: it slides up from one
// own height below its place over the whole time, and grows from half size
// to full size about its centre in the last fifth (while closing it first
// shrinks, then slides away). Screens that animate their own dialogs use the
// same function.
struct DialogTransition {
    enum class Direction { opening, closing };

    // 0.5 at the start and up to t = 0.8, then up to 1.
    double scale = 1.0;
    // Downward offset as a fraction of the dialog's own height.
    double slide = 0.0;

    // t runs from 0 to 1 while opening and from 1 to 0 while closing.
    static DialogTransition at(double t, Direction direction);

    // Maps the dialog's place (rect, in its parent's coordinates) to where
    // it is drawn: scaled about its centre, then slid down.
    QTransform transform(const QRectF& rect) const;
};
