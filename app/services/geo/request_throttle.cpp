/*
 * Reserves a time slot for each caller on a clock started with the throttle, then waits until that
 * slot.
 */
#include "services/geo/request_throttle.h"

#include <QTimer>

#include "engine/async/completer.h"

RequestThrottle::RequestThrottle(std::chrono::milliseconds interval) : interval_(interval) {
    clock_.start();
}

QCoro::Task<> RequestThrottle::turn() {
    const qint64 now = clock_.elapsed();
    const qint64 turn = lastTurn_ ? std::max(now, *lastTurn_ + qint64(interval_.count())) : now;
    // Stored before any wait, so the next caller queues behind this one: at a 1000 ms interval,
    // calls at 0, 100 and 200 get turns 0, 1000 and 2000.
    lastTurn_ = turn;
    if (turn <= now) co_return;

    engine::Completer<void> due;
    QTimer::singleShot(std::chrono::milliseconds(turn - now), Qt::PreciseTimer,
                       [due]() mutable { due.complete(); });
    auto waiting = due.future();
    co_await waiting;
}
