#include "backend/database_host.h"

#include <QFileInfo>
#include <QTimer>

#include "backend/access_rules.h"
#include "backend/accounts/account_store.h"
#include "backend/accounts/verified_emails.h"
#include "backend/deletion_requests.h"
#include "backend/document_path.h"
#include "backend/document_store.h"
#include "backend/value_codec.h"
#include "engine/async/run_on.h"
#include "engine/database/database_error.h"
#include "engine/error_guard.h"

namespace backend {

// Lives on the store's thread and owns the store and its listeners.
class DatabaseWorker : public QObject {
public:
    DatabaseWorker(QString path, DatabaseHost::Clock accountsClock)
        : path_(std::move(path)), accountsClock_(std::move(accountsClock)) {}

    // The store, opened on first use; an open failure is kept and rethrown.
    DocumentStore& store() {
        if (openError_) std::rethrow_exception(openError_);
        if (!store_) {
            try {
                store_ = std::make_unique<DocumentStore>(path_);
                listeners_ = std::make_unique<LiveListeners>(*store_);
                // The accounts live beside the documents.
                verifiedEmails_ =
                    std::make_unique<VerifiedEmails>(AccountStore::fileIn(QFileInfo(path_).absolutePath()));
                rules_ = std::make_unique<AccessRules>(
                    *store_,
                    [emails = verifiedEmails_.get()](const QString& uid) { return emails->contains(uid); });
            } catch (...) {
                openError_ = std::current_exception();
                throw;
            }
            watchOutsideCommits();
        }
        return *store_;
    }
    LiveListeners& listeners() {
        store();
        return *listeners_;
    }
    AccessRules& rules() {
        store();
        return *rules_;
    }
    // The accounts live beside the documents file.
    DeletionRequests& deletionRequests() {
        if (!deletionRequests_)
            deletionRequests_ =
                std::make_unique<DeletionRequests>(QFileInfo(path_).absolutePath(), accountsClock_);
        return *deletionRequests_;
    }
    void close() {
        delete outsideCommits_;
        outsideCommits_ = nullptr;
        listeners_.reset();
        rules_.reset();
        verifiedEmails_.reset();
        store_.reset();
        deletionRequests_.reset();
    }

private:
    // The functions server writes through a connection of its own (store
    // deletion, SMS records); its commits reach the listeners too.
    void watchOutsideCommits() {
        seenVersion_ = store_->dataVersion();
        outsideCommits_ = new QTimer(this);
        outsideCommits_->setInterval(outsideCommitCheck);
        connect(outsideCommits_, &QTimer::timeout, this, [this] {
            if (!listeners_ || listeners_->size() == 0) return;
            const qint64 version = store_->dataVersion();
            if (version == seenVersion_) return;
            seenVersion_ = version;
            listeners_->afterOutsideCommit();
        });
        outsideCommits_->start();
    }

    static constexpr std::chrono::milliseconds outsideCommitCheck{300};

    QString path_;
    DatabaseHost::Clock accountsClock_;
    QTimer* outsideCommits_ = nullptr;
    qint64 seenVersion_ = 0;
    std::unique_ptr<DocumentStore> store_;
    std::unique_ptr<LiveListeners> listeners_;
    std::unique_ptr<VerifiedEmails> verifiedEmails_;
    std::unique_ptr<AccessRules> rules_;
    std::unique_ptr<DeletionRequests> deletionRequests_;
    std::exception_ptr openError_;
};

DatabaseHost::DatabaseHost(QString path, QObject* parent, Clock accountsClock)
    : QObject(parent), worker_(new DatabaseWorker(std::move(path), std::move(accountsClock))) {
    thread_.setObjectName(QStringLiteral("document store"));
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
}

DatabaseHost::~DatabaseHost() {
    listeners_.clear();
    QMetaObject::invokeMethod(
        worker_, [worker = worker_] { worker->close(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

// Runs the work on the store's thread and hands its result, or its error,
// back to this thread.
template <class T, class Work>
QCoro::Task<T> DatabaseHost::run(Work work) {
    return engine::runOn<T>(worker_, this,
                            [worker = worker_, work = std::move(work)]() mutable { return work(*worker); });
}

QCoro::Task<> DatabaseHost::open() {
    return run<void>([](DatabaseWorker& worker) { worker.store(); });
}

QCoro::Task<engine::db::DocumentSnapshot> DatabaseHost::get(QString path, QString uid) {
    return run<engine::db::DocumentSnapshot>([path, uid](DatabaseWorker& worker) {
        worker.rules().checkRead(uid, path);
        return makeDocumentSnapshot(path, worker.store().get(path));
    });
}

QCoro::Task<QList<engine::db::DocumentSnapshot>> DatabaseHost::query(engine::db::Query query, QString uid) {
    return run<QList<engine::db::DocumentSnapshot>>([query, uid](DatabaseWorker& worker) {
        worker.rules().checkQuery(uid, query, false);
        return makeQuerySnapshot(query.collection, {}, worker.store().query(query)).documents;
    });
}

QCoro::Task<qint64> DatabaseHost::count(engine::db::Query query, QString uid) {
    return run<qint64>([query, uid](DatabaseWorker& worker) {
        worker.rules().checkQuery(uid, query, true);
        return worker.store().count(query);
    });
}

QCoro::Task<> DatabaseHost::commit(engine::db::Batch batch, QString uid) {
    return run<void>([batch, uid](DatabaseWorker& worker) {
        AccessRules& rules = worker.rules();
        QStringList deletionRequests;
        const CommitResult result = worker.store().commit(
            rules.beginBatch(uid, batch),
            [&](const engine::db::Write& write, const auto& before, const auto& after) {
                rules.checkWrite(uid, write, before, after);
                if (const QString requester = DeletionRequests::requestedBy(write, before, after);
                    !requester.isEmpty())
                    deletionRequests << requester;
            },
            [&] {
                rules.finishBatch();
                // Before the request commits: should the commit fail, the user
                // was only signed out, while a request standing with its
                // sessions alive would be a fault.
                for (const QString& requester : deletionRequests)
                    worker.deletionRequests().endSessions(requester);
            });
        worker.listeners().afterCommit(result);
    });
}

void DatabaseHost::deliverError(ListenerId id, const std::exception_ptr& error) {
    const auto found = listeners_.find(id);
    if (found == listeners_.end()) return;
    const ErrorEvent onError = std::move(found->second.onError);
    listeners_.erase(found);
    if (onError)
        engine::runGuarded([&] { onError(error); });
    else
        engine::reportUncaught(error);
}

template <class Snapshot, class Add>
ListenerId DatabaseHost::startListener(Callbacks callbacks, Add add) {
    const ListenerId id = nextId_++;
    listeners_[id] = std::move(callbacks);
    QPointer<DatabaseHost> self(this);
    // Events hop back to this thread; one for a listener stopped in between is dropped there.
    auto toHost = [self, id](auto deliver) {
        QMetaObject::invokeMethod(self ? static_cast<QObject*>(self.data()) : QCoreApplication::instance(),
                                  [self, id, deliver = std::move(deliver)] {
                                      if (self) deliver(*self, id);
                                  });
    };
    auto fail = [toHost](const std::exception_ptr& error) {
        toHost([error](DatabaseHost& host, ListenerId id) { host.deliverError(id, error); });
    };
    QMetaObject::invokeMethod(worker_, [worker = worker_, id, add = std::move(add), toHost, fail] {
        try {
            add(
                *worker, id,
                [toHost](const Snapshot& snapshot) {
                    toHost([snapshot](DatabaseHost& host, ListenerId id) { host.deliver(id, snapshot); });
                },
                fail);
        } catch (...) {
            fail(std::current_exception());
        }
    });
    return id;
}

void DatabaseHost::deliver(ListenerId id, const engine::db::QuerySnapshot& snapshot) {
    const auto found = listeners_.find(id);
    if (found != listeners_.end() && found->second.onQuery)
        engine::runGuarded([&] { found->second.onQuery(snapshot); });
}

void DatabaseHost::deliver(ListenerId id, const engine::db::DocumentSnapshot& snapshot) {
    const auto found = listeners_.find(id);
    if (found != listeners_.end() && found->second.onDocument)
        engine::runGuarded([&] { found->second.onDocument(snapshot); });
}

ListenerId DatabaseHost::listen(engine::db::Query query, QString uid, QueryEvent onSnapshot,
                                ErrorEvent onError) {
    return startListener<engine::db::QuerySnapshot>(
        Callbacks{std::move(onSnapshot), {}, std::move(onError)},
        [query, uid](DatabaseWorker& worker, ListenerId id, auto deliver, auto fail) {
            AccessRules* rules = &worker.rules();
            worker.listeners().addQuery(id, query, deliver, fail,
                                        [rules, uid, query] { rules->checkQuery(uid, query, false); });
        });
}

ListenerId DatabaseHost::listen(QString path, QString uid, DocumentEvent onSnapshot, ErrorEvent onError) {
    return startListener<engine::db::DocumentSnapshot>(
        Callbacks{{}, std::move(onSnapshot), std::move(onError)},
        [path, uid](DatabaseWorker& worker, ListenerId id, auto deliver, auto fail) {
            AccessRules* rules = &worker.rules();
            worker.listeners().addDocument(id, path, deliver, fail,
                                           [rules, uid, path] { rules->checkRead(uid, path); });
        });
}

void DatabaseHost::stop(ListenerId id) {
    listeners_.erase(id);
    QMetaObject::invokeMethod(worker_, [worker = worker_, id] {
        try {
            worker->listeners().remove(id);
        } catch (...) {
            // A store that never opened has no listeners to remove.
        }
    });
}

}  // namespace backend
