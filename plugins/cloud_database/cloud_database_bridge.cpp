/*
 * Carries document reads, writes and live queries to a DatabaseHost on behalf of the current user.
 * Single requests go straight through and return the host's task; live queries become streams that
 * start a host listener when someone listens and stop it when the subscription ends. Both kinds
 * work on one BridgeConnection, whose map of running listeners lets a change of user end them
 * together.
 */
#include "plugins/cloud_database/cloud_database_bridge.h"

#include <QStandardPaths>
#include <functional>
#include <map>

#include "backend/database_host.h"
#include "backend/document_path.h"
#include "backend/documents_file.h"
#include "engine/async/ui_loop.h"
#include "engine/database/database_error.h"

namespace plugins {

// The store and the caller. Live queries hold it weakly, so a listener that
// outlives the bridge ends instead of keeping the store open.
struct BridgeConnection {
    // May be shared with other bridges, while the user id and the running listeners belong to this
    // bridge alone.
    std::shared_ptr<backend::DatabaseHost> host;
    QString uid;
    // How to end each running listener, all started for the current caller.
    std::map<backend::ListenerId, std::function<void()>> running;
};

namespace {

// Starts a listener when the stream is listened to and stops it when the
// subscription ends. The store ends a listener after its error, so the stream
// ends too.
template <class Snapshot, class Target>
engine::Stream<Snapshot> listenerStream(std::weak_ptr<BridgeConnection> weak, Target target) {
    return engine::Stream<Snapshot>([weak, target](const engine::SinkPtr<Snapshot>& sink) {
        const auto connection = weak.lock();
        if (!connection) {
            // Posted to the UI loop, so the error arrives after this callback has returned.
            engine::postToUiLoop([sink] {
                sink->error(std::make_exception_ptr(engine::db::DatabaseError(
                    engine::db::ErrorCode::Unavailable, QStringLiteral("The document database is closed"))));
                sink->done();
            });
            return;
        }
        // The user id is read when listening starts, not when watch() is called, so a stream made
        // before a change of user runs for the new one.
        const backend::ListenerId id = connection->host->listen(
            target, connection->uid, [sink](const Snapshot& snapshot) { sink->data(snapshot); },
            [sink](const std::exception_ptr& error) {
                sink->error(error);
                sink->done();
            });
        // Kept for setCallerUid(), which calls it to end the stream with an error that tells a
        // change of user from a failure of the store.
        connection->running[id] = [sink] {
            sink->error(std::make_exception_ptr(engine::db::CallerChangedError()));
            sink->done();
        };
        // The map holds the sink, so a strong pointer here could close a cycle and keep the
        // connection alive. Erasing an id that setCallerUid() has already taken out does nothing,
        // and the host's listener is still stopped.
        sink->onEnd([weak, id] {
            const auto connection = weak.lock();
            if (!connection) return;
            connection->running.erase(id);
            connection->host->stop(id);
        });
    });
}

}  // namespace

CloudDatabaseBridge::CloudDatabaseBridge(std::shared_ptr<backend::BackendThread> backend)
    : CloudDatabaseBridge(std::make_shared<backend::DatabaseHost>(std::move(backend))) {}

CloudDatabaseBridge::CloudDatabaseBridge(QString databaseFile)
    : CloudDatabaseBridge(std::make_shared<backend::DatabaseHost>(std::move(databaseFile))) {}

CloudDatabaseBridge::CloudDatabaseBridge(std::shared_ptr<backend::DatabaseHost> host)
    : connection_(std::make_shared<BridgeConnection>()) {
    connection_->host = std::move(host);
}

CloudDatabaseBridge::~CloudDatabaseBridge() = default;

void CloudDatabaseBridge::setCallerUid(QString uid) {
    // Setting the same user again leaves the running listeners alone.
    if (uid == connection_->uid) return;
    // The id changes before the listeners end, and the map is emptied before the loop walks it. A
    // callback that listens again at once therefore starts for the new user, and its entry is not
    // touched by this pass.
    connection_->uid = std::move(uid);
    // Nothing keeps reading as the user who was signed in before.
    for (auto& [id, end] : std::exchange(connection_->running, {})) end();
}

QString CloudDatabaseBridge::callerUid() const {
    return connection_->uid;
}

QCoro::Task<engine::db::DocumentSnapshot> CloudDatabaseBridge::get(QString documentPath) {
    return connection_->host->get(std::move(documentPath), connection_->uid);
}

QCoro::Task<QList<engine::db::DocumentSnapshot>> CloudDatabaseBridge::query(engine::db::Query query) {
    return connection_->host->query(std::move(query), connection_->uid);
}

QCoro::Task<qint64> CloudDatabaseBridge::count(engine::db::Query query) {
    return connection_->host->count(std::move(query), connection_->uid);
}

QCoro::Task<engine::db::AggregateResult> CloudDatabaseBridge::aggregate(
    engine::db::AggregateQuery aggregate) {
    return connection_->host->aggregate(std::move(aggregate), connection_->uid);
}

QCoro::Task<> CloudDatabaseBridge::commit(engine::db::Batch batch) {
    return connection_->host->commit(std::move(batch), connection_->uid);
}

engine::Stream<engine::db::DocumentSnapshot> CloudDatabaseBridge::watch(QString documentPath) {
    return listenerStream<engine::db::DocumentSnapshot>(connection_, std::move(documentPath));
}

engine::Stream<engine::db::QuerySnapshot> CloudDatabaseBridge::watch(engine::db::Query query) {
    return listenerStream<engine::db::QuerySnapshot>(connection_, std::move(query));
}

engine::Stream<engine::db::AggregateResult> CloudDatabaseBridge::watch(engine::db::AggregateQuery aggregate) {
    return listenerStream<engine::db::AggregateResult>(connection_, std::move(aggregate));
}

QString CloudDatabaseBridge::newDocumentId() {
    return backend::newDocumentId();
}

// SingleInstance puts its lock file in this file's folder, so a change of folder moves the lock
// too.
QString CloudDatabaseBridge::defaultDatabaseFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backend/") +
           QLatin1String(backend::documentsFileName);
}

}  // namespace plugins
