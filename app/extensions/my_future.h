#pragma once

#include <qcoro/qcorotask.h>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/async/completer.h"
#include "engine/async/detach.h"

// Functions around pending results.
class MyFuture {
public:
    // The done callback handed out by callBack: completes with a value, or
    // with the outcome of a pending value.
    template <class T>
    class Done {
    public:
        explicit Done(engine::Completer<T> completer) : completer_(std::move(completer)) {}

        template <class U = T>
        requires(!std::is_void_v<U>) void operator()(std::type_identity_t<U> value) const {
            completer_.complete(std::move(value));
        }
        template <class U = T>
        requires std::is_void_v<U>
        void operator()() const { completer_.complete(); }
        void operator()(QCoro::Task<T> pending) const {
            engine::detach(follow(completer_, std::move(pending)));
        }

    private:
        static QCoro::Task<> follow(engine::Completer<T> completer, QCoro::Task<T> pending) {
            try {
                if constexpr (std::is_void_v<T>) {
                    co_await std::move(pending);
                    completer.complete();
                } else {
                    completer.complete(co_await std::move(pending));
                }
            } catch (...) {
                completer.completeError(std::current_exception());
            }
        }

        mutable engine::Completer<T> completer_;
    };

    // The error callback handed out by callBack.
    template <class T>
    class Fail {
    public:
        explicit Fail(engine::Completer<T> completer) : completer_(std::move(completer)) {}
        void operator()(std::exception_ptr error) const { completer_.completeError(std::move(error)); }

    private:
        mutable engine::Completer<T> completer_;
    };

    // Calls `body` with a done and an error callback and gives the result the
    // first of them settles; later calls of either change nothing.
    template <class T, class Body>
    static QCoro::Task<T> callBack(Body body) {
        engine::Completer<T> completer;
        body(Done<T>(completer), Fail<T>(completer));
        return completer.future();
    }

    // Hands `callback` the receiver's result as a task of its own (a screen
    // keeps it as its busy state), then gives the same result to the caller.
    // Both may await it.
    template <class T, class Callback>
    static QCoro::Task<T> doBefore(QCoro::Task<T> receiver, Callback callback) {
        engine::Completer<T> shared;
        const Done<T> feed(shared);
        feed(std::move(receiver));
        callback(shared.future());
        return shared.future();
    }
};
