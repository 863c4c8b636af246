#pragma once

#include <qcoro/qcorotask.h>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace testing {

// Runs the UI loop until the task ends and gives its result, rethrowing its
// error. Fails when the task has not ended within the limit.
template <class T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct Outcome {
        bool finished = false;
        std::optional<Stored> value;
        std::exception_ptr error;
    };
    // Shared with the runner: a task that ends after the limit finds its
    // outcome still there and its loop gone, instead of memory already reused.
    const auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    auto runner = [](QCoro::Task<T> t, std::shared_ptr<Outcome> out,
                     QPointer<QEventLoop> l) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                out->value.emplace();
            } else {
                out->value.emplace(co_await std::move(t));
            }
        } catch (...) {
            out->error = std::current_exception();
        }
        out->finished = true;
        if (l) l->quit();
    }(std::move(task), outcome, QPointer<QEventLoop>(&loop));
    if (!outcome->finished) {
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!outcome->finished) throw std::runtime_error("the task did not end in time");
    if (outcome->error) std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>) return std::move(*outcome->value);
}

}  // namespace testing
