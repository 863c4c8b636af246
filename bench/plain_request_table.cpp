/*
 * Keeps requests in an ordinary SQLite table with one typed column per field, fills it from the
 * generator, and reads back the newest pending page. The constructor creates the table, load fills
 * it in one transaction, and the read reuses one prepared statement. A single column list serves
 * both the insert and the select, so bind positions and read positions follow from its order.
 */
#include "bench/plain_request_table.h"

#include <sqlite3.h>

#include "bench/pending_requests.h"
#include "bench/request_generator.h"
#include "engine/values/timestamp.h"

namespace {

// Plain CREATE statements, so the path must name a database without this table. The index serves
// the page directly: status is fixed by equality, and createdAt read backwards gives newest first
// without a sort.
const char* kSchema = R"(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=FULL;
CREATE TABLE requests(
    id TEXT PRIMARY KEY, customerName TEXT, customerPhone TEXT, status TEXT, kind TEXT,
    createdAt INTEGER, updatedAt INTEGER, extinguisherCount INTEGER, totalPrice REAL, paid INTEGER,
    city TEXT, street TEXT, notes TEXT);
CREATE INDEX requests_status_created ON requests(status, createdAt);
)";

// Changing this order means changing the numbers in load and pendingNewestFirst too. Binds count
// from 1 and reads from 0: totalPrice is bound at 9 and read at 8.
const char* kColumns =
    "id, customerName, customerPhone, status, kind, createdAt, updatedAt, extinguisherCount, totalPrice, "
    "paid, "
    "city, street, notes";

// SQLite must copy the bytes here, because the local array is gone when the function returns,
// before the statement is stepped.
void bindText(sqlite3_stmt* statement, int index, const QVariant& value) {
    const QByteArray text = value.toString().toUtf8();
    sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Dates are stored as whole microseconds, so ordering the integer column orders the requests by
// time.
qint64 microseconds(const QVariant& value) {
    return value.value<engine::Timestamp>().microsecondsSinceEpoch();
}

// Takes the length from SQLite rather than from a terminating zero. The column must not be NULL,
// as a string cannot be built from a null pointer.
std::string text(sqlite3_stmt* statement, int column) {
    return {reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
            size_t(sqlite3_column_bytes(statement, column))};
}

}  // namespace

PlainRequestTable::PlainRequestTable(const QString& path) : database_(path) {
    database_.exec(kSchema);
}

void PlainRequestTable::load(int count) {
    RequestGenerator generator;
    const std::string sql = std::string("INSERT INTO requests(") + kColumns +
                            ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
    RawStatement insert(database_, sql.c_str());
    sqlite3_stmt* statement = insert.get();
    // One transaction for all rows: otherwise each insert would commit, and with synchronous=FULL
    // sync, on its own.
    database_.exec("BEGIN");
    for (int index = 0; index < count; ++index) {
        const QVariantMap request = generator.next();
        const QVariantMap address = request.value(QStringLiteral("address")).toMap();
        // Ids are numbered from index 0 on every call, so a second load into the same table would
        // repeat primary keys.
        bindText(statement, 1, RequestGenerator::idOf(index));
        bindText(statement, 2, request.value(QStringLiteral("customerName")));
        bindText(statement, 3, request.value(QStringLiteral("customerPhone")));
        bindText(statement, 4, request.value(QStringLiteral("status")));
        bindText(statement, 5, request.value(QStringLiteral("kind")));
        sqlite3_bind_int64(statement, 6, microseconds(request.value(QStringLiteral("createdAt"))));
        sqlite3_bind_int64(statement, 7, microseconds(request.value(QStringLiteral("updatedAt"))));
        sqlite3_bind_int64(statement, 8, request.value(QStringLiteral("extinguisherCount")).toLongLong());
        sqlite3_bind_double(statement, 9, request.value(QStringLiteral("totalPrice")).toDouble());
        // SQLite has no boolean type: paid is stored as 0 or 1.
        sqlite3_bind_int64(statement, 10, request.value(QStringLiteral("paid")).toBool());
        // City and street come from the nested address map but get flat columns of their own.
        bindText(statement, 11, address.value(QStringLiteral("city")));
        bindText(statement, 12, address.value(QStringLiteral("street")));
        bindText(statement, 13, request.value(QStringLiteral("notes")));
        insert.step();
        // A stepped statement must be reset before new values can be bound for the next row.
        insert.reset();
    }
    database_.exec("COMMIT");
}

std::vector<PlainRequest> PlainRequestTable::pendingNewestFirst() {
    // Made once: the statement stays prepared between runs, as a hand-written reader keeps it.
    static const std::string sql = std::string("SELECT ") + kColumns +
                                   " FROM requests WHERE status = 'pending' ORDER BY createdAt DESC "
                                   "LIMIT " +
                                   std::to_string(kPageSize);
    // Prepared on the first call, so that call also carries the cost of preparing.
    if (!query_) query_ = std::make_unique<RawStatement>(database_, sql.c_str());
    sqlite3_stmt* statement = query_->get();
    std::vector<PlainRequest> rows;
    while (query_->step()) {
        // The values are grouped by type, texts first, then integers, then the price, so the
        // column numbers jump: city, street and notes (10 to 12) come before createdAt (5).
        rows.push_back({text(statement, 0), text(statement, 1), text(statement, 2), text(statement, 3),
                        text(statement, 4), text(statement, 10), text(statement, 11), text(statement, 12),
                        sqlite3_column_int64(statement, 5), sqlite3_column_int64(statement, 6),
                        sqlite3_column_int64(statement, 7), sqlite3_column_int64(statement, 9),
                        sqlite3_column_double(statement, 8)});
    }
    // Ends the read so it does not hold its snapshot of the database, and readies the statement
    // for the next call.
    query_->reset();
    return rows;
}
