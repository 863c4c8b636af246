#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "backend/backend_thread.h"
#include "backend/live_listeners.h"
#include "engine/database/aggregate.h"
#include "engine/database/query.h"
#include "engine/database/snapshot.h"
#include "engine/database/write.h"

namespace backend {

// The document store as callers on the UI thread reach it: every call runs
// on the back end's thread and comes back as an event of the UI loop; values
// are copied across, nothing is shared. Every call carries the caller's user
// id.
class DatabaseHost : public QObject {
    Q_OBJECT
public:
    // Seconds since the epoch, for what the accounts beside the documents
    // record (the end of a user's sessions); tests move it on.
    using Clock = std::function<qint64()>;

    // Works on a back end that is already running.
    explicit DatabaseHost(std::shared_ptr<BackendThread> backend, QObject* parent = nullptr);
    // Starts a back end of its own over the documents file, with the accounts
    // and files beside it.
    explicit DatabaseHost(QString path, QObject* parent = nullptr, Clock accountsClock = {});
    ~DatabaseHost() override;

    // Waits for the back end to open; fails with its error (a file that is
    // no database, one that cannot be opened), as every other call then does.
    QCoro::Task<> open();

    QCoro::Task<engine::db::DocumentSnapshot> get(QString path, QString uid);
    QCoro::Task<QList<engine::db::DocumentSnapshot>> query(engine::db::Query query, QString uid);
    QCoro::Task<qint64> count(engine::db::Query query, QString uid);
    // Only a caller who may run the aggregate's query gets its figures.
    QCoro::Task<engine::db::AggregateResult> aggregate(engine::db::AggregateQuery aggregate, QString uid);
    QCoro::Task<> commit(engine::db::Batch batch, QString uid);

    using QueryEvent = std::function<void(const engine::db::QuerySnapshot&)>;
    using DocumentEvent = std::function<void(const engine::db::DocumentSnapshot&)>;
    using AggregateEvent = std::function<void(const engine::db::AggregateResult&)>;
    using ErrorEvent = std::function<void(const std::exception_ptr&)>;
    // Events arrive on the UI thread until stop(); an error ends the listener.
    ListenerId listen(engine::db::Query query, QString uid, QueryEvent onSnapshot, ErrorEvent onError);
    ListenerId listen(QString path, QString uid, DocumentEvent onSnapshot, ErrorEvent onError);
    ListenerId listen(engine::db::AggregateQuery aggregate, QString uid, AggregateEvent onResult,
                      ErrorEvent onError);
    void stop(ListenerId id);

private:
    struct Callbacks {
        QueryEvent onQuery;
        DocumentEvent onDocument;
        ErrorEvent onError;
        AggregateEvent onAggregate;
    };
    template <class Snapshot, class Add>
    ListenerId startListener(Callbacks callbacks, Add add);
    void deliver(ListenerId id, const engine::db::QuerySnapshot& snapshot);
    void deliver(ListenerId id, const engine::db::DocumentSnapshot& snapshot);
    void deliver(ListenerId id, const engine::db::AggregateResult& result);
    void deliverError(ListenerId id, const std::exception_ptr& error);

    std::shared_ptr<BackendThread> backend_;
    std::map<ListenerId, Callbacks> listeners_;
};

}  // namespace backend
