#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/async/completer.h"
#include "engine/async/detach.h"
#include "engine/async/first_where.h"

namespace engine {

namespace detail {

template <class T>
QCoro::Task<> settleFrom(Completer<T> result, QCoro::Task<T> task) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result.complete();
        } else {
            T value = co_await std::move(task);
            result.complete(std::move(value));
        }
    } catch (...) {
        result.completeError(std::current_exception());
    }
}

}  // namespace detail

// The task's outcome, or TimeoutError once the limit has passed. The task
// itself runs on to its end either way; what it gives after the limit is
// dropped.
template <class T>
QCoro::Task<T> withinLimit(QCoro::Task<T> task, std::chrono::milliseconds limit) {
    Completer<T> result;
    detach(detail::settleFrom(result, std::move(task)));
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [result, limit]() mutable {
        result.completeError(std::make_exception_ptr(
            TimeoutError("No answer within " + std::to_string(limit.count()) + " ms")));
    });
    timer.start(limit);
    QCoro::Task<T> answering = result.future();
    if constexpr (std::is_void_v<T>) {
        co_await std::move(answering);
    } else {
        T value = co_await std::move(answering);
        co_return value;
    }
}

}  // namespace engine
