#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <exception>
#include <optional>
#include <type_traits>

#include "engine/async/completer.h"

namespace engine {

// Runs work on the thread of `worker` and hands its result, or its error, back
// as an event of the thread of `home`. When home is gone by then, nobody is
// left to hear the result: the waiting coroutine is not resumed. Home must
// wait for the worker's queue in its destructor (the owners of worker threads do).
template <class T, class Work>
QCoro::Task<T> runOn(QObject* worker, QObject* home, Work work) {
    Completer<T> result;
    QMetaObject::invokeMethod(
        worker, [work = std::move(work), result, home = QPointer<QObject>(home)]() mutable {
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
            if (!home) return;
            QMetaObject::invokeMethod(home.data(), [result, error, value = std::move(value)]() mutable {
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
