#pragma once

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include "shared/map/map_view.h"

namespace testing {

// Never the colour of a served tile, so a frame shows where tiles are missing.
inline const QColor kMapTestBackground(255, 0, 255);

// Draws the map until no pixel of a coarse grid shows the background, or a
// few seconds pass (a null image then).
inline QImage settledFrame(MapView& view) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        const QImage frame = view.grab().toImage();
        bool missing = false;
        for (int y = 0; y < frame.height() && !missing; y += 7)
            for (int x = 0; x < frame.width() && !missing; x += 7)
                missing = frame.pixelColor(x, y) == kMapTestBackground;
        if (!missing) return frame;
        QTest::qWait(25);
    }
    return {};
}

// A mouse event at a pixel of the view, delivered to the widget there (the
// view or a marker); true when it was accepted.
inline bool sendMouse(QWidget* target, const QWidget& view, QEvent::Type type, QPointF viewPixel,
                      Qt::MouseButtons buttons) {
    const QPointF global = view.mapToGlobal(viewPixel);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

// Press, move in steps, release: a drag from one pixel of the view to another.
inline void drag(QWidget* target, const QWidget& view, QPointF from, QPointF to) {
    sendMouse(target, view, QEvent::MouseButtonPress, from, Qt::LeftButton);
    constexpr int kSteps = 6;
    for (int step = 1; step <= kSteps; ++step)
        sendMouse(target, view, QEvent::MouseMove, from + (to - from) * step / kSteps, Qt::LeftButton);
    sendMouse(target, view, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

inline void click(QWidget* target, const QWidget& view, QPointF at) {
    sendMouse(target, view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(target, view, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// One wheel notch (or part of one, for high-resolution wheels) over a pixel
// of the widget, as the window system sends it (so an ignored turn goes on
// to the parents); true when some widget took it.
inline bool turnWheel(QWidget* target, QPointF pixel, int angle) {
    QWheelEvent event(pixel, target->mapToGlobal(pixel), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    // sendEvent() would mark it as the app's own, which Qt never passes on.
    qApp->notify(target, &event);
    return event.isAccepted();
}

}  // namespace testing
