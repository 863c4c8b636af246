#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace engine {

// The one place every error that escapes asynchronous work ends up: unawaited
// tasks, stream callbacks, timer callbacks and slots. The logic installs a
// handler that writes its log entry; the program always runs on.
using UncaughtErrorHandler = std::function<void(const std::exception_ptr& error, const QString& stack)>;

void setUncaughtErrorHandler(UncaughtErrorHandler handler);
void reportUncaught(const std::exception_ptr& error);

// The error's own text: what() for standard exceptions, a fixed text otherwise.
QString describeError(const std::exception_ptr& error);
// The calling thread's stack, one frame a line, as far as the platform can tell.
QString currentStackTrace();

template <class F>
void runGuarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        reportUncaught(std::current_exception());
    }
}

}  // namespace engine
