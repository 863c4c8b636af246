/*
 * Builds a query as a value and runs it through the database plugin. Each step copies the query
 * and changes the copy, so one base query can be refined in several ways. The first bad argument
 * is kept in error_, and later steps then leave the query as it is. The error comes out only when
 * the query is run: from the awaited task for single reads, as a stream error for live ones.
 */
#include "services/database/database_query.h"

#include "engine/database/paths.h"
#include "engine/plugins/cloud_database_plugin.h"
#include "services/database/failed_stream.h"
#include "services/database/value_checks.h"

namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;
using engine::db::FilterOp;

bool isInequality(FilterOp op) {
    return op == FilterOp::Less || op == FilterOp::LessOrEqual || op == FilterOp::Greater ||
           op == FilterOp::GreaterOrEqual || op == FilterOp::NotEqual;
}

// A free coroutine that takes its arguments by value: its frame holds its own copies, so the task
// may outlive the DatabaseQuery that started it, often a temporary at the end of a chain of steps.
QCoro::Task<QList<engine::db::DocumentSnapshot>> runQuery(Database database, engine::db::Query query,
                                                          std::optional<DatabaseError> error) {
    if (error) throw *error;
    auto pending = database.plugin().query(std::move(query));
    auto documents = co_await std::move(pending);
    co_return documents;
}

QCoro::Task<qint64> runCount(Database database, engine::db::Query query, std::optional<DatabaseError> error) {
    if (error) throw *error;
    auto pending = database.plugin().count(std::move(query));
    const qint64 count = co_await std::move(pending);
    co_return count;
}

QCoro::Task<engine::db::AggregateResult> runAggregate(Database database, engine::db::AggregateQuery aggregate,
                                                      std::optional<DatabaseError> error) {
    if (error) throw *error;
    // Figures and buckets come straight from the caller and not through a checked step, so they
    // are checked here, before the plugin is asked.
    engine::db::checkAggregate(aggregate);
    auto pending = database.plugin().aggregate(std::move(aggregate));
    auto result = co_await std::move(pending);
    co_return result;
}

}  // namespace

DatabaseQuery::DatabaseQuery(Database database, const QString& collectionPath) : database_(database) {
    query_.collection = collectionPath;
    try {
        // A bad path is kept and not thrown, so a chain of steps can still be written on this
        // query and fails when it is run.
        engine::db::validateCollectionPath(collectionPath);
    } catch (const DatabaseError& error) {
        error_ = error;
    }
}

template <class Step>
DatabaseQuery DatabaseQuery::refined(Step step) const {
    DatabaseQuery next = *this;
    // The first error wins: once one is kept, the step is not run at all, and the caller sees the
    // earliest cause.
    if (next.error_) return next;
    try {
        step(next.query_);
    } catch (const DatabaseError& error) {
        next.error_ = error;
    }
    return next;
}

DatabaseQuery DatabaseQuery::where(const QString& field, FilterOp op, const QVariant& value) const {
    return refined(
        [&](engine::db::Query& query) { query.filters << ValueChecks::checkedFilter(field, op, value); });
}

DatabaseQuery DatabaseQuery::whereDocumentId(FilterOp op, const QVariant& value) const {
    return where(QString::fromLatin1(engine::db::kDocumentIdField), op, value);
}

DatabaseQuery DatabaseQuery::orderBy(const QString& field, Direction direction) const {
    return refined([&](engine::db::Query& query) {
        ValueChecks::checkOrderField(field);
        query.orderBy << engine::db::OrderBy{field, direction == Direction::Descending};
    });
}

DatabaseQuery DatabaseQuery::limit(int count) const {
    return refined([&](engine::db::Query& query) {
        if (count < 0)
            throw DatabaseError(ErrorCode::InvalidArgument, QStringLiteral("A limit cannot be negative"));
        query.limit = count;
    });
}

// Start and end are separate slots, so startAt and endBefore combine into a range, while a second
// start cursor replaces the first.
DatabaseQuery DatabaseQuery::withCursor(bool atStart, const QVariantList& values, bool inclusive) const {
    return refined([&](engine::db::Query& query) {
        (atStart ? query.start : query.end) =
            engine::db::Cursor{ValueChecks::checkedCursorValues(values), inclusive};
    });
}

DatabaseQuery DatabaseQuery::startAt(const QVariantList& values) const {
    return withCursor(true, values, true);
}

DatabaseQuery DatabaseQuery::startAfter(const QVariantList& values) const {
    return withCursor(true, values, false);
}

DatabaseQuery DatabaseQuery::endAt(const QVariantList& values) const {
    return withCursor(false, values, true);
}

DatabaseQuery DatabaseQuery::endBefore(const QVariantList& values) const {
    return withCursor(false, values, false);
}

// Without an order, an inequality filter orders by its field, as the database does.
QList<engine::db::OrderBy> DatabaseQuery::effectiveOrders() const {
    // With no orderBy, the filters "type == 1" and "price > 5" give one order, price ascending.
    // Only the first inequality counts. One on the document id adds no order, as
    // startAfterDocument appends the id itself.
    if (!query_.orderBy.isEmpty()) return query_.orderBy;
    for (const auto& filter : query_.filters)
        if (isInequality(filter.op) && filter.field != QLatin1String(engine::db::kDocumentIdField))
            return {engine::db::OrderBy{filter.field, false}};
    return {};
}

// Reads the document's value for each effective order, adds its id as the tie-breaker and makes an
// exclusive start cursor. Ordered by price, a document "p7" with price 5 gives the values 5 and
// "p7", so other documents with price 5 that sort after it are still returned.
DatabaseQuery DatabaseQuery::startAfterDocument(const engine::db::DocumentSnapshot& document) const {
    QVariantList values;
    try {
        if (!document.exists())
            throw DatabaseError(
                ErrorCode::InvalidArgument,
                QStringLiteral("A query cannot start after a missing document (\"%1\")").arg(document.path));
        for (const auto& order : effectiveOrders()) {
            if (order.field == QLatin1String(engine::db::kDocumentIdField)) {
                // The id belongs to the snapshot and is not looked up in the document's data.
                values << document.id;
                continue;
            }
            const auto value = engine::db::valueAtFieldPath(*document.data, order.field);
            if (!value)
                throw DatabaseError(
                    ErrorCode::InvalidArgument,
                    QStringLiteral("The document \"%1\" has no value for the order field \"%2\"")
                        .arg(document.path, order.field));
            values << *value;
        }
    } catch (const DatabaseError& error) {
        DatabaseQuery failed = *this;
        // An error from an earlier step is kept in preference to this one, as in refined().
        if (!failed.error_) failed.error_ = error;
        return failed;
    }
    values << document.id;
    return withCursor(true, values, false);
}

QCoro::Task<QList<engine::db::DocumentSnapshot>> DatabaseQuery::get() const {
    return runQuery(database_, query_, error_);
}

engine::Stream<engine::db::QuerySnapshot> DatabaseQuery::snapshots() const {
    try {
        if (error_) throw *error_;
        return database_.plugin().watch(query_);
    } catch (...) {
        // The kept error, a missing plugin and a throw from watch() all end up here, so callers
        // handle failures in one place, the stream, and need no try block around the call.
        return failedStream<engine::db::QuerySnapshot>(std::current_exception());
    }
}

QCoro::Task<qint64> DatabaseQuery::count() const {
    return runCount(database_, query_, error_);
}

QCoro::Task<engine::db::AggregateResult> DatabaseQuery::aggregate(
    QList<engine::db::AggregateFigure> figures, std::optional<engine::db::TimeBuckets> buckets) const {
    return runAggregate(database_, {query_, std::move(figures), std::move(buckets)}, error_);
}

engine::Stream<engine::db::AggregateResult> DatabaseQuery::aggregateSnapshots(
    QList<engine::db::AggregateFigure> figures, std::optional<engine::db::TimeBuckets> buckets) const {
    try {
        if (error_) throw *error_;
        return database_.plugin().watch(
            engine::db::AggregateQuery{query_, std::move(figures), std::move(buckets)});
    } catch (...) {
        return failedStream<engine::db::AggregateResult>(std::current_exception());
    }
}
