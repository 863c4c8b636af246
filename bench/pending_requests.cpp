#include "bench/pending_requests.h"

#include <sqlite3.h>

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

// Walk the createdAt entries newest first and keep the documents whose status
// entry is "pending": the order index drives, the filter is one key lookup.
const char* kSql = R"(
SELECT d.id, d.data
FROM field_index o CROSS JOIN documents d ON d.collection = o.collection AND d.id = o.id
WHERE o.collection = ?1 AND o.field = 'createdAt'
  AND EXISTS (SELECT 1 FROM field_index f
              WHERE f.collection = ?1 AND f.field = 'status' AND f.value = ?2 AND f.id = o.id)
ORDER BY o.value DESC, o.id DESC
LIMIT ?3)";

}  // namespace

RawPendingRequests::RawPendingRequests(RawDatabase& database)
    : collection_(RequestGenerator::kCollection.toUtf8()),
      pendingKey_(backend::ValueCodec::sortKey(QStringLiteral("pending"))),
      statement_(database, kSql) {
    sqlite3_stmt* statement = statement_.get();
    sqlite3_bind_text(statement, 1, collection_.constData(), int(collection_.size()), SQLITE_STATIC);
    sqlite3_bind_blob(statement, 2, pendingKey_.constData(), int(pendingKey_.size()), SQLITE_STATIC);
    sqlite3_bind_int(statement, 3, kPageSize);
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
    statement_.reset();
    return rows;
}
