#include "plugins/sign_in/accounts_thread.h"

namespace plugins {

AccountsThread::AccountsThread(QString folder) : folder_(std::move(folder)), context_(new QObject) {
    thread_.setObjectName(QStringLiteral("accounts"));
    context_->moveToThread(&thread_);
    thread_.start();
}

AccountsThread::~AccountsThread() {
    // The store is closed on its own thread, after the work already queued.
    QMetaObject::invokeMethod(
        context_, [this] { store_.reset(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete context_;
}

backend::AccountStore& AccountsThread::store() {
    if (!store_) store_ = std::make_unique<backend::AccountStore>(folder_);
    return *store_;
}

}  // namespace plugins
