/*
 * Keeps encoded documents in one SQLite table, with tables of field and array keys and the
 * composite indexes beside it. Reads by query turn the query into SQL with plan, fill it in with
 * bound and step a statement that the connection keeps for reuse, so a read that stops on a row
 * has to reset it. On the write side, transact gives an attempt one transaction and one time, and
 * storeDocument changes the index rows along with the document. The constructor has to set up the
 * file in its order before the other methods can work.
 */
#include "backend/sqlite_document_store.h"

#include <algorithm>
#include <chrono>

#include "backend/aggregate_functions.h"
#include "backend/aggregate_statement.h"
#include "backend/document_path.h"
#include "backend/document_writes.h"

namespace backend {
namespace {

// WITHOUT ROWID stores the rows in primary key order, so the entries of one field in one
// collection lie together, sorted by value and then by id. The values are blobs, which SQLite
// compares byte by byte. IF NOT EXISTS lets this run on each open and leaves existing tables
// alone.
const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS documents(
    collection TEXT NOT NULL, id TEXT NOT NULL, data BLOB NOT NULL,
    PRIMARY KEY (collection, id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS field_index(
    collection TEXT NOT NULL, field TEXT NOT NULL, value BLOB NOT NULL, id TEXT NOT NULL,
    PRIMARY KEY (collection, field, value, id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS array_index(
    collection TEXT NOT NULL, field TEXT NOT NULL, value BLOB NOT NULL, id TEXT NOT NULL,
    PRIMARY KEY (collection, field, value, id)) WITHOUT ROWID;
)";

// The cast drops what is finer than a microsecond: 1.2345678 s gives 1234567.
engine::Timestamp commitClock() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return engine::Timestamp::fromMicrosecondsSinceEpoch(
        std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

}  // namespace

SqliteDocumentStore::SqliteDocumentStore(const QString& path, QList<CompositeIndex> indexes)
    : connection_(path), catalog_(std::move(indexes)), composites_(connection_, catalog_) {
    // A new file gets pages of 16 KB, not 4: reading thousands of documents
    // through an index (the statistics' sums) takes a sixth less time, a
    // write about 5% more. A file made before keeps its pages.
    connection_.exec("PRAGMA page_size=16384");
    // A file that is not a database fails on its first read, before any write.
    connection_.prepare("SELECT count(*) FROM sqlite_master").run();
    // This has to follow page_size, since SQLite does not change the page size of a file in WAL
    // mode.
    connection_.exec("PRAGMA journal_mode=WAL");
    // In WAL mode, FULL syncs the log at each commit, so a finished commit survives a power loss.
    connection_.exec("PRAGMA synchronous=FULL");
    connection_.exec("PRAGMA foreign_keys=OFF");
    // Reads map the file instead of copying each page: a query over
    // thousands of documents takes half the time.
    connection_.exec("PRAGMA mmap_size=1073741824");
    connection_.exec(kSchema);
    composites_.open();
    // SQLite ties such functions to the connection and not to the file, so they are registered on
    // each open.
    registerAggregateFunctions(connection_.handle());
}

std::optional<StoredDocument> SqliteDocumentStore::get(const QString& documentPath) {
    const DocumentPath path = DocumentPath::parse(documentPath);
    Statement& statement =
        connection_.prepare("SELECT data FROM documents WHERE collection = ?1 AND id = ?2");
    statement.bind(1, path.collection).bind(2, path.id);
    // The primary key allows one row at most. When there is none, the step has already run the
    // statement to its end, and no reset is needed.
    if (!statement.step()) return std::nullopt;
    StoredDocument found{path.id, statement.blob(0)};
    // Until reset, a statement with a row holds its read snapshot, and later
    // reads would miss the commits of other connections.
    statement.reset();
    return found;
}

QueryPlan SqliteDocumentStore::plan(const engine::db::Query& query, bool counting) {
    return planQuery(query, counting, SqlDialect::Sqlite, catalog_);
}

namespace {

// Runs on the connection's one statement for this text: asking for the same text again resets it,
// so a caller must be done with its rows first.
Statement& bound(SqliteConnection& connection, const std::string& sql, const QList<QVariant>& bindings) {
    Statement& statement = connection.prepare(sql);
    for (qsizetype i = 0; i < bindings.size(); ++i) {
        const QVariant& value = bindings[i];
        // SQLite numbers parameters from 1, the list from 0: bindings[0] goes to ?1.
        const int index = static_cast<int>(i + 1);
        // The type matters, because SQLite never finds a text equal to a blob or, without a
        // column's affinity, to an integer. Whatever is neither a byte array nor a qlonglong goes
        // in as text: a plain int 5 would become "5", so integers must come as qlonglong.
        if (value.typeId() == QMetaType::QByteArray)
            statement.bind(index, value.toByteArray());
        else if (value.typeId() == QMetaType::LongLong)
            statement.bind(index, value.toLongLong());
        else
            statement.bind(index, value.toString());
    }
    return statement;
}

}  // namespace

std::vector<StoredDocument> SqliteDocumentStore::query(const engine::db::Query& query) {
    const QueryPlan plan = this->plan(query, false);
    Statement& statement = bound(connection_, plan.sql, plan.bindings);
    std::vector<StoredDocument> documents;
    // The limit is only a hint for memory: 5000 reserves 1000 places and the vector grows from
    // there, while a negative limit reserves none. The loop below steps until no row is left,
    // which ends the read without a reset.
    if (query.limit) documents.reserve(std::clamp(*query.limit, 0, 1000));
    while (statement.step()) documents.push_back({statement.text(0), statement.blob(1)});
    return documents;
}

qint64 SqliteDocumentStore::count(const engine::db::Query& query) {
    const QueryPlan plan = this->plan(query, true);
    Statement& statement = bound(connection_, plan.sql, plan.bindings);
    const qint64 counted = statement.step() ? statement.integer(0) : 0;
    // The one step above stops on the row and not at the end, so the read is ended here.
    statement.reset();
    return counted;
}

engine::db::AggregateResult SqliteDocumentStore::aggregate(const engine::db::AggregateQuery& aggregate) {
    QueryPlan plan = this->plan(aggregatedQuery(aggregate), true);
    // aggregateSelect can add values to the plan through this while it writes the SQL, so
    // plan.bindings may be passed on only after it returns.
    auto bind = [&plan](const QVariant& value) { return plan.bind(value); };
    const std::string sql = aggregateSelect(aggregate, plan.from, plan.where, plan.scanKey, bind);
    Statement& statement = bound(connection_, sql, plan.bindings);
    try {
        return readAggregate(statement, aggregate);
    } catch (...) {
        // An integer sum beyond 64 bits fails midway: the read ends here.
        statement.reset();
        throw;
    }
}

void SqliteDocumentStore::storeDocument(const QString& collection, const QString& id,
                                        const std::optional<QVariantMap>& before,
                                        const std::optional<QVariantMap>& after,
                                        const std::optional<QByteArray>& encoded) {
    // A missing side counts as no entries: a new document only inserts rows, a deleted one only
    // removes them.
    const IndexEntries old = before ? indexEntries(*before) : IndexEntries();
    const IndexEntries now = after ? indexEntries(*after) : IndexEntries();
    // Writes only the difference: from {a, b} to {b, c} deletes a, inserts c and does not touch b.
    // The table name joins the SQL text and comes from the literals below; the values are all
    // bound. Each row is a statement of its own, so it takes an enclosing transaction to keep the
    // indexes and the document in step.
    auto sync = [&](const char* table, const std::set<std::pair<QString, QByteArray>>& from,
                    const std::set<std::pair<QString, QByteArray>>& to) {
        const std::string name(table);
        for (const auto& [field, key] : from)
            if (!to.contains({field, key}))
                connection_
                    .prepare("DELETE FROM " + name +
                             " WHERE collection = ?1 AND field = ?2 AND value = ?3 AND id = ?4")
                    .bind(1, collection)
                    .bind(2, field)
                    .bind(3, key)
                    .bind(4, id)
                    .run();
        for (const auto& [field, key] : to)
            if (!from.contains({field, key}))
                connection_
                    .prepare("INSERT INTO " + name + "(collection, field, value, id) VALUES (?1, ?2, ?3, ?4)")
                    .bind(1, collection)
                    .bind(2, field)
                    .bind(3, key)
                    .bind(4, id)
                    .run();
    };
    sync("field_index", old.fields, now.fields);
    sync("array_index", old.arrayElements, now.arrayElements);
    composites_.update(collection, id, old.fields, now.fields);
    // With `after` present, `encoded` must be too, as it is read unchecked. The REPLACE covers
    // both a new id and one already stored.
    if (after)
        connection_.prepare("INSERT OR REPLACE INTO documents(collection, id, data) VALUES (?1, ?2, ?3)")
            .bind(1, collection)
            .bind(2, id)
            .bind(3, *encoded)
            .run();
    else
        connection_.prepare("DELETE FROM documents WHERE collection = ?1 AND id = ?2")
            .bind(1, collection)
            .bind(2, id)
            .run();
}

CommitResult SqliteDocumentStore::transact(const Attempt& attempt) {
    // If the attempt throws, commit() is not reached and the destructor rolls everything back. The
    // time is taken once, after the transaction has begun, and the result is returned only when
    // the commit has succeeded.
    Transaction transaction(connection_);
    CommitResult result = attempt(commitClock());
    transaction.commit();
    return result;
}

}  // namespace backend
