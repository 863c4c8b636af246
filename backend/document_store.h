#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

#include "backend/query_plan.h"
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

// The documents of every collection, with an entry for every field and the
// declared composite indexes, so that queries are answered by the database
// itself. What the rules, the listeners and the back end's own work need of
// a store; SQLite on one computer and PostgreSQL for a shared server hold it.
// Not thread-safe: one thread owns a store.
class DocumentStore {
public:
    virtual ~DocumentStore() = default;

    virtual std::optional<StoredDocument> get(const QString& documentPath) = 0;
    virtual std::vector<StoredDocument> query(const engine::db::Query& query) = 0;
    virtual qint64 count(const engine::db::Query& query) = 0;
    // Computed by the database over the same entries a count uses.
    virtual engine::db::AggregateResult aggregate(const engine::db::AggregateQuery& aggregate) = 0;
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

    // All writes in one transaction: every one is applied or none is. A
    // store may run the batch again when the database asks it to (two
    // commits met); `begin` is asked before each run, so checks that keep
    // what they saw start afresh.
    CommitResult commit(const engine::db::Batch& batch, const WriteCheck& check = {},
                        const BatchCheck& finish = {}, const BatchCheck& begin = {});

    // Told of every commit of this store as it ends, whoever made it: the
    // live listeners hear each write at once.
    void onCommitted(std::function<void(const CommitResult&)> committed) {
        committed_ = std::move(committed);
    }

protected:
    // The statement of a query on this store, or of its count.
    virtual QueryPlan plan(const engine::db::Query& query, bool counting) = 0;

    // Runs one attempt of a commit inside a transaction of the store, given
    // the commit's time, and commits it when the attempt returns; a store
    // may run it again when the database asks for a retry.
    using Attempt = std::function<CommitResult(engine::Timestamp time)>;
    virtual CommitResult transact(const Attempt& attempt) = 0;

    // Writes one document and its entries inside the transaction; `after`
    // absent deletes it.
    virtual void storeDocument(const QString& collection, const QString& id,
                               const std::optional<QVariantMap>& before,
                               const std::optional<QVariantMap>& after,
                               const std::optional<QByteArray>& encoded) = 0;

private:
    CommitResult applyWrites(const engine::db::Batch& batch, const WriteCheck& check,
                             const BatchCheck& finish, engine::Timestamp time);

    std::function<void(const CommitResult&)> committed_;
};

}  // namespace backend
