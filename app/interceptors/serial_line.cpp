/*
 * Hands one turn from holder to holder in arrival order: take() either claims a free line or
 * queues a completer, which the ending turn completes.
 */
#include "interceptors/serial_line.h"

SerialLine::Turn::~Turn() {
    // A moved-from turn holds no line and must not release it twice.
    if (!line_) return;
    if (line_->waiting.empty()) {
        line_->busy = false;
        return;
    }
    // The turn is handed over, so the line stays busy.
    auto next = line_->waiting.front();
    line_->waiting.pop_front();
    next.complete();
}

QCoro::Task<SerialLine::Turn> SerialLine::take() {
    // This copy keeps the state alive while waiting, even if the SerialLine is destroyed.
    auto state = state_;
    if (state->busy) {
        engine::Completer<void> myTurn;
        state->waiting.push_back(myTurn);
        auto waitForTurn = myTurn.future();
        co_await std::move(waitForTurn);
    } else {
        state->busy = true;
    }
    co_return Turn(state);
}
