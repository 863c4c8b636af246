#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

#include "engine/async/completer.h"
#include "engine/async/ui_loop.h"
#include "engine/database/database_error.h"

namespace backend {

// A thread that owns one State: it opens it there on first use, works on it
// only there, in call order, and destroys it there. Callers hand it work as
// copied values and never wait for the open: calls made meanwhile queue
// behind it on this thread. A failed open is kept: every later call fails
// with that error. State is not thread-safe and needs not be.
template <class State>
class WorkerThread {
public:
    using Opener = std::function<std::unique_ptr<State>()>;

    WorkerThread(const QString& name, Opener opener);
    ~WorkerThread() { close(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs work(State&) on the thread; its result, or its error, comes back
    // as an event of the UI loop. Nothing comes back once `home` is gone, so
    // a caller may hand in its own lifetime and be sure not to be resumed
    // after its end.
    template <class T, class Work>
    QCoro::Task<T> run(QObject* home, Work work);

    // Runs work(State&) on the thread and waits for it: for threads that
    // have no event loop, such as an HTTP server's. Never call it from this
    // thread or the UI thread.
    template <class T, class Work>
    T call(Work work);

    // Runs work(State&) on the thread without an answer. Should it fail, or
    // the state not open, `failed` is told there; work after close() is dropped.
    template <class Work>
    void post(Work work, std::function<void(std::exception_ptr)> failed = {});

    // Destroys the state on its own thread, after the work already queued,
    // and ends the thread; later calls fail as unavailable. Safe to call twice.
    void close();

private:
    State& state();
    // Queues the function on the thread; false once closed.
    template <class Function>
    bool enqueue(Function function);

    QThread thread_;
    QObject* context_;  // lives on thread_
    Opener opener_;
    std::unique_ptr<State> state_;
    std::exception_ptr openError_;
    std::mutex closing_;  // between enqueue() on any thread and close()
    bool closed_ = false;
};

inline engine::db::DatabaseError backendClosed() {
    return engine::db::DatabaseError(engine::db::ErrorCode::Unavailable,
                                     QStringLiteral("The back end is closed"));
}

template <class State>
WorkerThread<State>::WorkerThread(const QString& name, Opener opener)
    : context_(new QObject), opener_(std::move(opener)) {
    thread_.setObjectName(name);
    context_->moveToThread(&thread_);
    thread_.start();
}

template <class State>
State& WorkerThread<State>::state() {
    if (openError_) std::rethrow_exception(openError_);
    if (!state_) {
        try {
            state_ = opener_();
        } catch (...) {
            openError_ = std::current_exception();
            throw;
        }
    }
    return *state_;
}

template <class State>
template <class Function>
bool WorkerThread<State>::enqueue(Function function) {
    const std::lock_guard lock(closing_);
    if (closed_) return false;
    QMetaObject::invokeMethod(context_, std::move(function));
    return true;
}

template <class State>
template <class T, class Work>
QCoro::Task<T> WorkerThread<State>::run(QObject* home, Work work) {
    engine::Completer<T> result;
    // The pointer is only read on the UI thread, where home is destroyed.
    const bool queued =
        enqueue([this, work = std::move(work), result, home = QPointer<QObject>(home)]() mutable {
            std::function<void()> reply;
            try {
                if constexpr (std::is_void_v<T>) {
                    work(state());
                    reply = [result]() mutable { result.complete(); };
                } else {
                    reply = [result, value = work(state())]() mutable { result.complete(std::move(value)); };
                }
            } catch (...) {
                reply = [result, error = std::current_exception()]() mutable { result.completeError(error); };
            }
            engine::postToUiLoop([home, reply = std::move(reply)] {
                if (home) reply();
            });
        });
    if (!queued) result.completeError(std::make_exception_ptr(backendClosed()));
    return result.future();
}

template <class State>
template <class T, class Work>
T WorkerThread<State>::call(Work work) {
    Q_ASSERT(QThread::currentThread() != &thread_);
    std::promise<T> result;
    std::future<T> answer = result.get_future();
    const bool queued = enqueue([this, &work, &result] {
        try {
            if constexpr (std::is_void_v<T>) {
                work(state());
                result.set_value();
            } else {
                result.set_value(work(state()));
            }
        } catch (...) {
            result.set_exception(std::current_exception());
        }
    });
    if (!queued) throw backendClosed();
    return answer.get();
}

template <class State>
template <class Work>
void WorkerThread<State>::post(Work work, std::function<void(std::exception_ptr)> failed) {
    enqueue([this, work = std::move(work), failed = std::move(failed)]() mutable {
        try {
            work(state());
        } catch (...) {
            if (failed) failed(std::current_exception());
        }
    });
}

template <class State>
void WorkerThread<State>::close() {
    {
        const std::lock_guard lock(closing_);
        if (closed_) return;
        closed_ = true;
    }
    QMetaObject::invokeMethod(
        context_, [this] { state_.reset(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete context_;
    context_ = nullptr;
}

}  // namespace backend
