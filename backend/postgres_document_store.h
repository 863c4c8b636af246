#pragma once

#include <QString>

#include "backend/composite_index_catalog.h"
#include "backend/declared_indexes.h"
#include "backend/document_store.h"
#include "backend/postgres_connection.h"
#include "backend/query_plan.h"

namespace backend {

// The documents in a PostgreSQL database, for a server that several
// computers share: the same tables as the embedded store (CBOR documents,
// field, array and composite entries with the same sort keys, which bytea
// orders as the embedded store does), beside each field entry its typed
// forms for the aggregates. Each commit is one serializable transaction,
// run again a few times when it meets another and then refused as aborted;
// its time is the database's clock; it leaves a line in the commit log and
// notifies the collections it touched.
class PostgresDocumentStore final : public DocumentStore {
public:
    // The channel the touched collection paths are notified on, one per line;
    // "*" when they would not fit in a notification.
    static constexpr char kCommitChannel[] = "tavok_commits";
    static constexpr int kSchemaVersion = 1;

    // Connects and makes the tables a new database lacks; an unreachable
    // database fails with DatabaseError(unavailable).
    explicit PostgresDocumentStore(const QString& conninfo,
                                   QList<CompositeIndex> indexes = declaredIndexes());

    std::optional<StoredDocument> get(const QString& documentPath) override;
    std::vector<StoredDocument> query(const engine::db::Query& query) override;
    qint64 count(const engine::db::Query& query) override;
    engine::db::AggregateResult aggregate(const engine::db::AggregateQuery& aggregate) override;

protected:
    QueryPlan plan(const engine::db::Query& query, bool counting) override;
    CommitResult transact(const Attempt& attempt) override;
    void storeDocument(const QString& collection, const QString& id, const std::optional<QVariantMap>& before,
                       const std::optional<QVariantMap>& after,
                       const std::optional<QByteArray>& encoded) override;

private:
    void openSchema();
    void openCompositeIndexes();
    void insertCompositeEntry(qint64 number, const QString& collection, const QString& id,
                              const CompositeEntry& entry);
    void deleteCompositeEntry(qint64 number, const QString& collection, const QString& id,
                              const CompositeEntry& entry);
    engine::Timestamp databaseClock();
    void logCommit(const CommitResult& commit);

    PostgresConnection connection_;
    CompositeIndexCatalog catalog_;
};

}  // namespace backend
