#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Shared by a listener's Subscription and the source that feeds it. Once
// ended (cancelled or done) it stays ended and its clean-ups have run.
class SubscriptionState {
public:
    bool active() const { return active_; }
    // Runs when the subscription ends; at once when it already has.
    void onEnd(std::function<void()> cleanup);
    void end();

private:
    bool active_ = true;
    std::vector<std::function<void()>> cleanups_;
};

// A listener's handle: move-only, cancels on destruction or cancel(). After
// cancel() the listener receives nothing more.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<SubscriptionState> state) : state_(std::move(state)) {}
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel();
    bool isActive() const { return state_ && state_->active(); }

private:
    std::shared_ptr<SubscriptionState> state_;
};

}  // namespace engine
