#pragma once

#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

#include "engine/async/completer.h"
#include "engine/async/stream.h"

namespace engine {

class TimeoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NoElementError : public std::runtime_error {
public:
    NoElementError() : std::runtime_error("No element") {}
};

// The first event that passes the test. Fails with the stream's first error,
// with NoElementError when the stream ends first, and with TimeoutError when
// nothing passed within the limit, if there is one. The subscription ends
// with the task.
template <class T>
QCoro::Task<T> firstWhere(Stream<T> stream, std::function<bool(const T&)> test,
                          std::optional<std::chrono::milliseconds> limit = std::nullopt) {
    Completer<T> result;
    Subscription subscription = stream.listen(
        [result, test](const T& value) mutable {
            try {
                if (test(value)) result.complete(value);
            } catch (...) {
                result.completeError(std::current_exception());
            }
        },
        [result](const std::exception_ptr& error) mutable { result.completeError(error); },
        [result]() mutable { result.completeError(std::make_exception_ptr(NoElementError())); });
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [result, limit]() mutable {
        result.completeError(std::make_exception_ptr(
            TimeoutError("No matching value within " + std::to_string(limit->count()) + " ms")));
    });
    if (limit) timer.start(*limit);
    QCoro::Task<T> waiting = result.future();
    T value = co_await waiting;
    co_return value;
}

}  // namespace engine
