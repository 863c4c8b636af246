#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "engine/async/stream.h"
#include "engine/database/aggregate.h"
#include "engine/database/database_error.h"
#include "engine/database/query.h"
#include "engine/database/snapshot.h"
#include "services/database/database.h"

// A query on one collection, built step by step; each step gives a new query.
// A step given a bad argument is remembered, and the query then fails with
// that DatabaseError(invalid-argument) without reaching the database.
class DatabaseQuery {
public:
    enum class Direction { Ascending, Descending };

    DatabaseQuery where(const QString& field, engine::db::FilterOp op, const QVariant& value) const;
    DatabaseQuery whereDocumentId(engine::db::FilterOp op, const QVariant& value) const;
    DatabaseQuery orderBy(const QString& field, Direction direction = Direction::Ascending) const;
    DatabaseQuery limit(int count) const;

    // Cursors by the values of the order fields, in order (a last extra value is the document id).
    DatabaseQuery startAt(const QVariantList& values) const;
    DatabaseQuery startAfter(const QVariantList& values) const;
    DatabaseQuery endAt(const QVariantList& values) const;
    DatabaseQuery endBefore(const QVariantList& values) const;
    // Right after the document in this query's order, so equal values at the
    // border are neither skipped nor repeated. Give the orders first.
    DatabaseQuery startAfterDocument(const engine::db::DocumentSnapshot& document) const;

    // One read, from the database itself (there is no local cache).
    QCoro::Task<QList<engine::db::DocumentSnapshot>> get() const;
    // The result now, then each change of it.
    engine::Stream<engine::db::QuerySnapshot> snapshots() const;
    // Counted by the database, without reading the documents.
    QCoro::Task<qint64> count() const;
    // Figures computed by the database over this query's documents (its
    // order and limit do not apply), optionally one row per time bucket,
    // without reading the documents here.
    QCoro::Task<engine::db::AggregateResult> aggregate(
        QList<engine::db::AggregateFigure> figures,
        std::optional<engine::db::TimeBuckets> buckets = std::nullopt) const;
    // The figures now, then each time a write changes them.
    engine::Stream<engine::db::AggregateResult> aggregateSnapshots(
        QList<engine::db::AggregateFigure> figures,
        std::optional<engine::db::TimeBuckets> buckets = std::nullopt) const;

    const engine::db::Query& query() const { return query_; }

protected:
    DatabaseQuery(Database database, const QString& collectionPath);

    Database database_;

private:
    template <class Step>
    DatabaseQuery refined(Step step) const;
    DatabaseQuery withCursor(bool atStart, const QVariantList& values, bool inclusive) const;
    QList<engine::db::OrderBy> effectiveOrders() const;

    engine::db::Query query_;
    std::optional<engine::db::DatabaseError> error_;
};
