#pragma once

#include <qcoro/qcorotask.h>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/async/ui_loop.h"

namespace engine {

// A one-shot result that any number of coroutines can await. Copies share
// the result. Waiters resume as events of the UI loop, never inside
// complete().
template <class T>
class Completer {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    Completer() : state_(std::make_shared<State>()) {}

    bool isCompleted() const { return state_->completed; }

    // False when the result is already set.
    template <class U = T>
    requires(!std::is_void_v<U>) bool complete(U value) { return settle(Stored(std::move(value)), nullptr); }
    template <class U = T>
    requires std::is_void_v<U>
    bool complete() { return settle(Stored(), nullptr); }
    bool completeError(std::exception_ptr error) { return settle(std::nullopt, std::move(error)); }

    QCoro::Task<T> future() const {
        // g++ 12 destroys a temporary awaiter twice and mishandles lifetimes
        // in "co_return co_await": the awaiter and the value are named locals.
        Awaiter awaiter{state_};
        if constexpr (std::is_void_v<T>) {
            co_await awaiter;
        } else {
            T value = co_await awaiter;
            co_return value;
        }
    }

private:
    struct State {
        bool completed = false;
        std::optional<Stored> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->completed; }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        T await_resume() const {
            if (state->error) std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<T>) return *state->value;
        }
    };

    bool settle(std::optional<Stored> value, std::exception_ptr error) {
        if (state_->completed) return false;
        state_->completed = true;
        state_->value = std::move(value);
        state_->error = std::move(error);
        for (auto waiter : std::exchange(state_->waiters, {})) postToUiLoop([waiter] { waiter.resume(); });
        return true;
    }

    std::shared_ptr<State> state_;
};

}  // namespace engine
