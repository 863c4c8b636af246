#include "engine/async/detach.h"

#include <coroutine>

#include "engine/error_guard.h"

namespace engine {
namespace {

// A coroutine that owns itself: it starts at once and frees its frame when it
// ends, and reports what it could not handle.
struct SelfOwned {
    struct promise_type {
        SelfOwned get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { reportUncaught(std::current_exception()); }
    };
};

SelfOwned awaitGuarded(QCoro::Task<> task) {
    co_await std::move(task);
}

}  // namespace

void detach(QCoro::Task<> task) {
    awaitGuarded(std::move(task));
}

}  // namespace engine
