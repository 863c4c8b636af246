/*
 * Lets a benchmark wait on the event loop for a painted state and read heap use around it.
 * Everything runs on the caller's thread, so paints are counted while runUntil processes events.
 */
#include "bench/list_waits.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTimer>

PaintWatch::PaintWatch(QWidget* viewport, std::function<bool()> ready)
    : viewport_(viewport), ready_(std::move(ready)) {
    viewport_->installEventFilter(this);
}

PaintWatch::~PaintWatch() {
    if (viewport_) viewport_->removeEventFilter(this);
}

bool PaintWatch::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint && static_cast<QPaintEvent*>(event)->region().intersects(rect) &&
        ready_())
        ++paints;
    // Never consumes the event, so the viewport still paints.
    return false;
}

bool runUntil(const std::function<bool()>& done, int limitMs) {
    // A timer keeps the wait from sleeping on.
    QTimer wake;
    // Without this wake-up every 50 ms, an idle loop would sleep past the limit.
    wake.start(50);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

qint64 heapInUse() {
    return qint64(mallinfo2().uordblks);
}
