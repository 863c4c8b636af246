#include "engine/async/subscription.h"

namespace engine {

void SubscriptionState::onEnd(std::function<void()> cleanup) {
    if (!active_) {
        cleanup();
        return;
    }
    cleanups_.push_back(std::move(cleanup));
}

void SubscriptionState::end() {
    if (!active_) return;
    active_ = false;
    // A clean-up may end other subscriptions that lead back here: take the
    // list first so nothing runs twice.
    auto cleanups = std::move(cleanups_);
    cleanups_.clear();
    for (auto& cleanup : cleanups) cleanup();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

void Subscription::cancel() {
    if (auto state = std::move(state_)) state->end();
}

}  // namespace engine
