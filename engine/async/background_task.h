#pragma once

#include <qcoro/qcorotask.h>
#include <QThreadPool>
#include <exception>
#include <optional>
#include <type_traits>

#include "engine/async/completer.h"
#include "engine/async/ui_loop.h"

namespace engine {

// Runs blocking or slow work (file reads, talking to the print server,
// password hashing) on Qt's thread pool and hands its result or its error
// back on the UI loop, so the window never waits on it.
template <class Work>
auto backgroundTask(Work work) -> QCoro::Task<std::invoke_result_t<Work>> {
    using T = std::invoke_result_t<Work>;
    Completer<T> result;
    QThreadPool::globalInstance()->start([work = std::move(work), result]() mutable {
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                value = true;
            } else {
                value = work();
            }
        } catch (...) {
            error = std::current_exception();
        }
        postToUiLoop([result, error, value = std::move(value)]() mutable {
            if (error) {
                result.completeError(error);
            } else if constexpr (std::is_void_v<T>) {
                result.complete();
            } else {
                result.complete(std::move(*value));
            }
        });
    });
    return result.future();
}

}  // namespace engine
