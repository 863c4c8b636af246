#pragma once

#include "backend/composite_index_catalog.h"
#include "backend/composite_index_table.h"
#include "backend/declared_indexes.h"
#include "backend/document_store.h"
#include "backend/query_plan.h"
#include "backend/sqlite_connection.h"

namespace backend {

// The documents in one SQLite file (WAL): the store of the back end a single
// computer runs for itself.
class SqliteDocumentStore final : public DocumentStore {
public:
    // Opens or creates the file and builds the composite indexes it lacks. A
    // file that is not a database, or cannot be opened, fails with
    // DatabaseError(unavailable) and is left as it was.
    explicit SqliteDocumentStore(const QString& path, QList<CompositeIndex> indexes = declaredIndexes());

    std::optional<StoredDocument> get(const QString& documentPath) override;
    std::vector<StoredDocument> query(const engine::db::Query& query) override;
    qint64 count(const engine::db::Query& query) override;
    // Computed inside SQLite by functions that read the stored documents'
    // fields without decoding them into values.
    engine::db::AggregateResult aggregate(const engine::db::AggregateQuery& aggregate) override;

protected:
    QueryPlan plan(const engine::db::Query& query, bool counting) override;
    CommitResult transact(const Attempt& attempt) override;
    void storeDocument(const QString& collection, const QString& id, const std::optional<QVariantMap>& before,
                       const std::optional<QVariantMap>& after,
                       const std::optional<QByteArray>& encoded) override;

private:
    SqliteConnection connection_;
    CompositeIndexCatalog catalog_;
    CompositeIndexTable composites_;
};

}  // namespace backend
