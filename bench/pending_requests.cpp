/*
 * Reads the newest pending requests in two ways: as an engine query, and as SQL on the store's own
 * tables. The SQL reader looks up its index number once and binds its values in the constructor;
 * each run then only steps and resets the same statement. Both use the same collection, status and
 * page size, so their results can be compared.
 */
#include "bench/pending_requests.h"

#include <sqlite3.h>

#include <stdexcept>

#include "backend/composite_index.h"
#include "backend/value_codec.h"
#include "bench/request_generator.h"

engine::db::Query pendingRequestsQuery() {
    engine::db::Query query;
    query.collection = RequestGenerator::kCollection;
    query.filters = {{QStringLiteral("status"), engine::db::FilterOp::Equal, QStringLiteral("pending")}};
    query.orderBy = {{QStringLiteral("createdAt"), true}};
    query.limit = kPageSize;
    return query;
}

namespace {

// Walk the composite entries of (status) ordered by createdAt, newest first,
// within the "pending" ones: every entry read is a document returned.
const char* kSql = R"(
SELECT d.id, d.data
FROM composite_entries o CROSS JOIN documents d ON d.collection = o.collection AND d.id = o.id
WHERE o.number = ?1 AND o.collection = ?2 AND o.equals = ?3
ORDER BY o.value DESC, o.id DESC
LIMIT ?4)";

// The number the store gave the index of the query, found as a hand-written
// reader would find it once.
qint64 indexNumber(RawDatabase& database) {
    // Must describe the same index as the query's filter and order, since the lookup matches the
    // definition text exactly.
    const backend::CompositeIndex index{
        QStringLiteral("stores/*/requests"), {QStringLiteral("status")}, QStringLiteral("createdAt")};
    RawStatement lookup(database, "SELECT number FROM composite_indexes WHERE definition = ?1");
    const QByteArray definition = index.definition().toUtf8();
    // Bound without a copy: the definition must stay alive until the step below has run.
    sqlite3_bind_text(lookup.get(), 1, definition.constData(), int(definition.size()), SQLITE_STATIC);
    if (!lookup.step()) throw std::runtime_error("the store has no index for the pending requests");
    return sqlite3_column_int64(lookup.get(), 0);
}

// Built with the backend's own key functions, because the SQL compares these bytes with the stored
// ones for equality.
QByteArray pendingEquals() {
    QByteArray equals;
    backend::appendEqualityKey(equals, backend::ValueCodec::sortKey(QStringLiteral("pending")));
    return equals;
}

}  // namespace

RawPendingRequests::RawPendingRequests(RawDatabase& database)
    : collection_(RequestGenerator::kCollection.toUtf8()),
      pendingEquals_(pendingEquals()),
      statement_(database, kSql) {
    sqlite3_stmt* statement = statement_.get();
    sqlite3_bind_int64(statement, 1, indexNumber(database));
    // This text and the blob below are not copied either. They point into members declared before
    // the statement, so they outlive it.
    sqlite3_bind_text(statement, 2, collection_.constData(), int(collection_.size()), SQLITE_STATIC);
    sqlite3_bind_blob(statement, 3, pendingEquals_.constData(), int(pendingEquals_.size()), SQLITE_STATIC);
    sqlite3_bind_int(statement, 4, kPageSize);
}

std::vector<RawDocumentRow> RawPendingRequests::run() {
    sqlite3_stmt* statement = statement_.get();
    std::vector<RawDocumentRow> rows;
    while (statement_.step()) {
        rows.push_back({std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                    sqlite3_column_bytes(statement, 0)),
                        std::string(static_cast<const char*>(sqlite3_column_blob(statement, 1)),
                                    sqlite3_column_bytes(statement, 1))});
    }
    // Ends the read and rewinds to the first row; the bindings survive a reset, so the next run
    // needs no new ones.
    statement_.reset();
    return rows;
}
