#pragma once

#include <QString>
#include <memory>

#include "engine/plugins/cloud_database_plugin.h"

#include "backend/backend_thread.h"

namespace backend {
class DatabaseHost;
}

namespace plugins {

struct BridgeConnection;

// The document database of this machine as the logic reaches it: every call
// goes to the store's own thread on behalf of the caller set here.
class CloudDatabaseBridge : public engine::CloudDatabasePlugin {
public:
    // Works on the back end that the other bridges use too.
    explicit CloudDatabaseBridge(std::shared_ptr<backend::BackendThread> backend);
    // Starts a back end of its own over the store file.
    explicit CloudDatabaseBridge(QString databaseFile);
    // Shares a store that is already running, as two users of one machine do.
    explicit CloudDatabaseBridge(std::shared_ptr<backend::DatabaseHost> host);
    ~CloudDatabaseBridge() override;

    // The signed-in user every later call is made for; empty when nobody is.
    // A change ends the live listeners started for the user before, with
    // engine::db::CallerChangedError.
    void setCallerUid(QString uid);
    QString callerUid() const;

    QCoro::Task<engine::db::DocumentSnapshot> get(QString documentPath) override;
    QCoro::Task<QList<engine::db::DocumentSnapshot>> query(engine::db::Query query) override;
    QCoro::Task<qint64> count(engine::db::Query query) override;
    QCoro::Task<engine::db::AggregateResult> aggregate(engine::db::AggregateQuery aggregate) override;
    QCoro::Task<> commit(engine::db::Batch batch) override;
    engine::Stream<engine::db::DocumentSnapshot> watch(QString documentPath) override;
    engine::Stream<engine::db::QuerySnapshot> watch(engine::db::Query query) override;
    engine::Stream<engine::db::AggregateResult> watch(engine::db::AggregateQuery aggregate) override;
    QString newDocumentId() override;

    // Where the store lives for the signed-in user of this machine.
    static QString defaultDatabaseFile();

private:
    std::shared_ptr<BridgeConnection> connection_;
};

}  // namespace plugins
