#pragma once

#include <optional>

#include "engine/async/completer.h"
#include "engine/async/detach.h"

namespace engine {

// A resettable one-shot result that also keeps the value it was completed
// with. A cycle counts as complete as soon as complete() is called, even when
// the value it was given is still pending.
template <class T>
class ValueCompleter {
public:
    ValueCompleter() : cycle_(std::make_shared<Cycle>()) {}
    explicit ValueCompleter(T initValue) : ValueCompleter() { detach(complete(std::move(initValue))); }
    explicit ValueCompleter(QCoro::Task<T> initValue) : ValueCompleter() {
        detach(complete(std::move(initValue)));
    }

    // False at once when the cycle is already complete.
    QCoro::Task<bool> complete(T value) {
        auto cycle = cycle_;
        if (cycle->claimed) co_return false;
        cycle->claimed = true;
        cycle->value = value;
        cycle->result.complete(std::move(value));
        co_return true;
    }
    // Follows the pending value; false when the cycle was already complete or
    // the pending value failed (the cycle then fails with its error).
    QCoro::Task<bool> complete(QCoro::Task<T> pending) {
        auto cycle = cycle_;
        if (cycle->claimed) co_return false;
        cycle->claimed = true;
        try {
            T value = co_await std::move(pending);
            cycle->value = value;
            cycle->result.complete(std::move(value));
            co_return true;
        } catch (...) {
            cycle->result.completeError(std::current_exception());
            co_return false;
        }
    }
    // Fails the cycle when it is still open and clears the value; always false.
    bool completeError(std::exception_ptr error) {
        if (!cycle_->claimed) {
            cycle_->claimed = true;
            cycle_->value.reset();
            cycle_->result.completeError(std::move(error));
        }
        return false;
    }
    void reset() { cycle_ = std::make_shared<Cycle>(); }

    bool isCompleted() const { return cycle_->claimed; }
    std::optional<T> value() const { return cycle_->value; }
    QCoro::Task<T> future() const { return cycle_->result.future(); }

private:
    struct Cycle {
        bool claimed = false;
        std::optional<T> value;
        Completer<T> result;
    };
    std::shared_ptr<Cycle> cycle_;
};

}  // namespace engine
