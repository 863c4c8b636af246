#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <QThread>
#include <memory>

#include "backend/accounts/account_store.h"
#include "engine/async/run_on.h"

namespace plugins {

// The account store on a thread of its own: password hashing is slow on
// purpose and the UI loop must not wait for it. Work runs there in call
// order; results come back as events of the UI loop, unless this object is
// gone by then.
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
    return engine::runOn<T>(context_, this,
                            [this, work = std::move(work)]() mutable { return work(store()); });
}

}  // namespace plugins
