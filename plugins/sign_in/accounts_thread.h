#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <memory>
#include <optional>
#include <type_traits>

#include "backend/accounts/account_error.h"
#include "backend/accounts/account_store.h"
#include "engine/async/completer.h"
#include "engine/auth/sign_in_error.h"

namespace plugins {

// The account store on a thread of its own: password hashing is slow on
// purpose and the UI loop must not wait for it. Work runs there in call
// order; results come back as events of the UI loop, unless this object is
// gone by then. The store's refusals
// reach the caller as engine::SignInError with the same code.
class AccountsThread : public QObject {
public:
    explicit AccountsThread(QString folder);
    ~AccountsThread() override;

    template <class T, class Work>
    QCoro::Task<T> run(Work work);

private:
    backend::AccountStore& store();

    QString folder_;
    QThread thread_;
    QObject* context_;  // lives on thread_
    std::unique_ptr<backend::AccountStore> store_;
};

template <class T, class Work>
QCoro::Task<T> AccountsThread::run(Work work) {
    engine::Completer<T> result;
    QPointer<AccountsThread> self(this);
    QMetaObject::invokeMethod(context_, [this, work = std::move(work), result, self]() mutable {
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        try {
            if constexpr (std::is_void_v<T>) {
                work(store());
                value = true;
            } else {
                value = work(store());
            }
        } catch (const backend::AccountError& refusal) {
            error = std::make_exception_ptr(engine::SignInError(refusal.code(), refusal.message()));
        } catch (...) {
            error = std::current_exception();
        }
        // Gone: nobody is left to hear the result, and its waiter is not resumed.
        if (!self) return;
        QMetaObject::invokeMethod(self.data(), [result, error, value = std::move(value)]() mutable {
            if (error) {
                result.completeError(error);
            } else if constexpr (std::is_void_v<T>) {
                result.complete();
            } else {
                result.complete(std::move(*value));
            }
        });
    });
    if constexpr (std::is_void_v<T>) {
        co_await result.future();
    } else {
        T value = co_await result.future();
        co_return value;
    }
}

}  // namespace plugins
