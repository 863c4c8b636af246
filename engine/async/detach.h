#pragma once

#include <qcoro/qcorotask.h>

namespace engine {

// Lets a task run on with nobody awaiting it; an exception it ends with goes
// to the error guard instead of being lost.
void detach(QCoro::Task<> task);

template <class T>
void detach(QCoro::Task<T> task) {
    detach([](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task)));
}

}  // namespace engine
