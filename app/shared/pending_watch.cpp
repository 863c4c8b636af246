#include "shared/pending_watch.h"

#include <QPointer>

#include "engine/async/detach.h"

void PendingWatch::clear() {
    ++generation_;
    setWaiting(false);
}

void PendingWatch::follow(QCoro::Task<> settled) {
    const int generation = ++generation_;
    setWaiting(true);
    engine::detach(awaitSettled(std::move(settled), generation));
}

QCoro::Task<> PendingWatch::awaitSettled(QCoro::Task<> settled, int generation) {
    // The watch may be gone when the result comes: only the guard is read then.
    QPointer<PendingWatch> self(this);
    co_await settled;
    if (self && self->generation_ == generation) self->setWaiting(false);
}

void PendingWatch::setWaiting(bool waiting) {
    if (waiting_ == waiting) return;
    waiting_ = waiting;
    emit waitingChanged(waiting);
}
