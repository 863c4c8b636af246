#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "backend/composite_index_table.h"
#include "backend/declared_indexes.h"
#include "backend/sqlite_connection.h"
#include "engine/database/aggregate.h"
#include "engine/database/query.h"
#include "engine/database/write.h"
#include "engine/values/timestamp.h"

namespace backend {

// A document as stored: its id and its encoded data.
struct StoredDocument {
    QString id;
    QByteArray data;

    bool operator==(const StoredDocument&) const = default;
};

// What a commit changed, for the live listeners.
struct CommitResult {
    engine::Timestamp time;
    QSet<QString> documents;    // full paths
    QSet<QString> collections;  // collection paths
};

// The documents of every collection in one SQLite file (WAL), with an index
// of every field and the declared composite indexes, so that queries are
// answered by the database itself. Not thread-safe: one thread owns a store.
class DocumentStore {
public:
    // Opens or creates the file and builds the composite indexes it lacks. A
    // file that is not a database, or cannot be opened, fails with
    // DatabaseError(unavailable) and is left as it was.
    explicit DocumentStore(const QString& path, QList<CompositeIndex> indexes = declaredIndexes());

    std::optional<StoredDocument> get(const QString& documentPath);
    std::vector<StoredDocument> query(const engine::db::Query& query);
    qint64 count(const engine::db::Query& query);
    // Computed by SQLite over the same indexes a count uses, without
    // decoding any document.
    engine::db::AggregateResult aggregate(const engine::db::AggregateQuery& aggregate);
    // The definition of the composite index the query runs on, if one serves it.
    std::optional<QString> compositeIndexFor(const engine::db::Query& query);

    // Asked for each write with the document before and after it, also when
    // the document is not there (both absent for a delete or an update of
    // nothing); throwing refuses the whole batch.
    using WriteCheck =
        std::function<void(const engine::db::Write& write, const std::optional<QVariantMap>& before,
                           const std::optional<QVariantMap>& after)>;

    // Asked once after the last write, before the transaction ends; reads see
    // the whole batch, and throwing refuses it.
    using BatchCheck = std::function<void()>;

    // All writes in one transaction: every one is applied or none is.
    CommitResult commit(const engine::db::Batch& batch, const WriteCheck& check = {},
                        const BatchCheck& finish = {});

    // Told of every commit of this store as it ends, whoever made it: the
    // live listeners hear each write at once.
    void onCommitted(std::function<void(const CommitResult&)> committed) {
        committed_ = std::move(committed);
    }

private:
    struct Plan;
    Plan plan(const engine::db::Query& query, bool counting);
    void storeDocument(const QString& collection, const QString& id, const std::optional<QVariantMap>& before,
                       const std::optional<QVariantMap>& after, const std::optional<QByteArray>& encoded);

    SqliteConnection connection_;
    CompositeIndexTable composites_;
    std::function<void(const CommitResult&)> committed_;
};

}  // namespace backend
