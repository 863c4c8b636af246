/*
 * Counts live holds in a state that gate copies, holds and waiters share. The first hold of a
 * batch installs a fresh completer, and the last one to go completes it, which wakes passed().
 */
#include "shared/forms/upload_gate.h"

#include <utility>

#include "engine/async/completer.h"

struct UploadGateState {
    int running = 0;
    // Completed when the last running upload ends.
    engine::Completer<void> ended;
};

UploadGate::Hold::Hold(std::shared_ptr<UploadGateState> state) : state_(std::move(state)) {
    if (state_->running++ == 0) state_->ended = engine::Completer<void>();
}

// The moved-from hold is left null, so its destructor counts nothing down.
UploadGate::Hold::Hold(Hold&& other) noexcept : state_(std::move(other.state_)) {}

UploadGate::Hold::~Hold() {
    if (state_ && --state_->running == 0) state_->ended.complete();
}

UploadGate::UploadGate() : state_(std::make_shared<UploadGateState>()) {}

UploadGate::Hold UploadGate::hold() const {
    return Hold(state_);
}

bool UploadGate::running() const {
    return state_->running > 0;
}

QCoro::Task<> UploadGate::passed() const {
    // The state is held here: the gate's owner may go while this waits.
    const std::shared_ptr<UploadGateState> state = state_;
    // Checked again after each wake: another upload may have started meanwhile.
    while (state->running > 0) {
        const engine::Completer<void> ended = state->ended;
        auto waiting = ended.future();
        co_await std::move(waiting);
    }
}
