/*
 * Keeps documents and the index rows derived from them in PostgreSQL tables, through one
 * connection. Construction first makes the tables and checks their version, then brings the
 * composite indexes in line with the declared ones. Reads turn a query into SQL through the
 * planner and run it as a single statement. Writes go through transact(), which opens the
 * transaction, hands the attempt a time and logs the result; storeDocument() opens none itself and
 * compares the old and new index entries to write just the difference. Index keys pass through
 * entryKey() before they are stored or deleted, so both sides name the same bytes.
 */
#include "backend/postgres_document_store.h"

#include <QSet>
#include <algorithm>

#include "backend/document_path.h"
#include "backend/document_writes.h"
#include "backend/postgres_aggregate.h"
#include "backend/typed_entries.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"

namespace backend {
namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

// Text keys compare as UTF-8 bytes, as the embedded store compares them.
const char* kPostgresSchema = R"(
CREATE TABLE IF NOT EXISTS schema_version(version integer NOT NULL);
CREATE TABLE IF NOT EXISTS documents(
    collection text COLLATE "C" NOT NULL, id text COLLATE "C" NOT NULL, data bytea NOT NULL,
    PRIMARY KEY (collection, id));
CREATE TABLE IF NOT EXISTS field_index(
    collection text COLLATE "C" NOT NULL, field text COLLATE "C" NOT NULL, value bytea NOT NULL,
    id text COLLATE "C" NOT NULL,
    number float8, whole int8, decimal numeric, micros int8,
    PRIMARY KEY (collection, field, value, id));
CREATE INDEX IF NOT EXISTS field_index_of_document ON field_index(collection, id, field);
CREATE TABLE IF NOT EXISTS array_index(
    collection text COLLATE "C" NOT NULL, field text COLLATE "C" NOT NULL, value bytea NOT NULL,
    id text COLLATE "C" NOT NULL,
    PRIMARY KEY (collection, field, value, id));
CREATE TABLE IF NOT EXISTS composite_indexes(
    number bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, definition text COLLATE "C" NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS composite_entries(
    number bigint NOT NULL, collection text COLLATE "C" NOT NULL, equals bytea NOT NULL, value bytea NOT NULL,
    id text COLLATE "C" NOT NULL,
    PRIMARY KEY (number, collection, equals, value, id));
CREATE TABLE IF NOT EXISTS commit_log(
    sequence bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, time int8 NOT NULL, paths text NOT NULL);
CREATE INDEX IF NOT EXISTS commit_log_by_time ON commit_log(time);
)";

// Opening stores on one database one at a time: two making the tables at
// once would collide on their names.
constexpr qint64 kSchemaLock = 0x7461766f6b;
// A commit that meets others is run again this many times in all.
constexpr int kCommitAttempts = 5;
// pg_notify takes payloads under 8,000 bytes.
constexpr qsizetype kMaxNotification = 7999;

// 40001 is a serialization failure and 40P01 a deadlock; after either, the transaction is rolled
// back and can be run again from its start. A lost connection has an empty state and matches
// neither, so it is not repeated.
bool metAnotherCommit(const PostgresError& error) {
    return error.sqlState() == "40001" || error.sqlState() == "40P01";
}

// An absent number becomes an invalid QVariant, which exec() binds as NULL, so a missing value
// stays distinct from a stored 0.
QVariant orNull(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant();
}

QVariant orNull(const std::optional<qint64>& value) {
    return value ? QVariant(qlonglong(*value)) : QVariant();
}

}  // namespace

PostgresDocumentStore::PostgresDocumentStore(const QString& conninfo, QList<CompositeIndex> indexes)
    : connection_(conninfo), catalog_(std::move(indexes)) {
    // The order matters: openCompositeIndexes() reads composite_indexes, which openSchema()
    // creates on a new database.
    openSchema();
    openCompositeIndexes();
}

// The tables and the version row are made in one transaction, so a throw on a version mismatch
// also rolls back tables created just before it.
void PostgresDocumentStore::openSchema() {
    PostgresTransaction transaction(connection_);
    // This lock belongs to the transaction: PostgreSQL releases it at commit or rollback, so there
    // is no unlock call.
    connection_.exec("SELECT pg_advisory_xact_lock($1)", {qlonglong(kSchemaLock)});
    connection_.execScript(kPostgresSchema);
    const PostgresResult version = connection_.exec("SELECT version FROM schema_version");
    // No row means the version was never recorded, as in a new database; the lock keeps a second
    // opener from seeing the same emptiness and adding another row.
    if (version.rows() == 0)
        connection_.exec("INSERT INTO schema_version(version) VALUES ($1)", {qlonglong(kSchemaVersion)});
    else if (version.integer(0, 0) != kSchemaVersion)
        throw DatabaseError(ErrorCode::Unavailable,
                            QStringLiteral("The database holds documents of schema version %1; this program "
                                           "reads version %2")
                                .arg(version.integer(0, 0))
                                .arg(kSchemaVersion));
    transaction.commit();
}

// The catalog is given five operations on the tables and calls back into this store through them.
// They share this transaction, so a failure halfway leaves the previous indexes and their entries
// as they were.
void PostgresDocumentStore::openCompositeIndexes() {
    // Writes wait for the whole build, so none misses an entry.
    PostgresTransaction transaction(connection_);
    // The lock taken in openSchema() ended with that transaction, so it is taken again. Without it
    // two openers could read the same numbers and both add one definition, which the UNIQUE
    // constraint refuses.
    connection_.exec("SELECT pg_advisory_xact_lock($1)", {qlonglong(kSchemaLock)});
    catalog_.reconcile({
        .numbers =
            [this] {
                QHash<QString, qint64> stored;
                const PostgresResult numbers =
                    connection_.exec("SELECT definition, number FROM composite_indexes");
                for (int row = 0; row < numbers.rows(); ++row)
                    stored.insert(numbers.text(row, 0), numbers.integer(row, 1));
                return stored;
            },
        .drop =
            [this](qint64 number) {
                // No foreign key ties entries to their index, so both deletes are needed; without
                // the first, the entries would stay behind under a number no index has.
                connection_.exec("DELETE FROM composite_entries WHERE number = $1", {qlonglong(number)});
                connection_.exec("DELETE FROM composite_indexes WHERE number = $1", {qlonglong(number)});
            },
        .add =
            [this](const QString& definition) {
                // PostgreSQL assigns the number, and RETURNING hands it back in the one row
                // inserted. Numbers may have gaps, since an identity value used by a rolled back
                // insert is not given out again.
                return connection_
                    .exec("INSERT INTO composite_indexes(definition) VALUES ($1) RETURNING number",
                          {definition})
                    .integer(0, 0);
            },
        .scan =
            [this](const CompositeIndexCatalog::Tables::Document& each) {
                // The result holds all documents before the first is handed on, so inserting
                // entries during the loop does not disturb it, but memory use grows with the
                // stored data.
                const PostgresResult documents =
                    connection_.exec("SELECT collection, id, data FROM documents");
                for (int row = 0; row < documents.rows(); ++row)
                    each(documents.text(row, 0), documents.text(row, 1), documents.bytes(row, 2));
            },
        .insert = [this](
                      qint64 number, const QString& collection, const QString& id,
                      const CompositeEntry& entry) { insertCompositeEntry(number, collection, id, entry); },
    });
    transaction.commit();
}

std::optional<StoredDocument> PostgresDocumentStore::get(const QString& documentPath) {
    const DocumentPath path = DocumentPath::parse(documentPath);
    const PostgresResult found = connection_.exec(
        "SELECT data FROM documents WHERE collection = $1 AND id = $2", {path.collection, path.id});
    // Collection and id form the primary key, so there is at most one row, and none means the
    // document does not exist.
    if (found.rows() == 0) return std::nullopt;
    return StoredDocument{path.id, found.bytes(0, 0)};
}

QueryPlan PostgresDocumentStore::plan(const engine::db::Query& query, bool counting) {
    return planQuery(query, counting, SqlDialect::Postgres, catalog_);
}

// Relies on the plan selecting the id as column 0 and the encoded document as column 1; rows keep
// the order the SQL gives them.
std::vector<StoredDocument> PostgresDocumentStore::query(const engine::db::Query& query) {
    const QueryPlan plan = this->plan(query, false);
    const PostgresResult rows = connection_.exec(plan.sql, plan.bindings);
    std::vector<StoredDocument> documents;
    documents.reserve(std::size_t(rows.rows()));
    for (int row = 0; row < rows.rows(); ++row) documents.push_back({rows.text(row, 0), rows.bytes(row, 1)});
    return documents;
}

// The counting plan must yield a row with an integer in column 0, as it is read without checking
// rows().
qint64 PostgresDocumentStore::count(const engine::db::Query& query) {
    const QueryPlan plan = this->plan(query, true);
    return connection_.exec(plan.sql, plan.bindings).integer(0, 0);
}

engine::db::AggregateResult PostgresDocumentStore::aggregate(const engine::db::AggregateQuery& aggregate) {
    QueryPlan plan = this->plan(aggregatedQuery(aggregate), true);
    // The plan is not const here, and its bindings are read after the select is built, so changes
    // made to them while building reach exec().
    const std::string sql = postgresAggregateSelect(aggregate, plan);
    return readPostgresAggregate(connection_.exec(sql, plan.bindings), aggregate);
}

namespace {

// The entries as this store holds them: long sort keys cut to their first bytes.
std::set<TypedEntry> heldFieldEntries(const std::optional<QVariantMap>& document) {
    // A missing document gives an empty set, so creating one deletes no entries and deleting one
    // inserts none. Keys are cut before the sets are compared, which makes the comparison match
    // what the rows hold.
    std::set<TypedEntry> held;
    if (!document) return held;
    for (TypedEntry entry : typedFieldEntries(*document)) {
        entry.key = entryKey(SqlDialect::Postgres, entry.key);
        held.insert(std::move(entry));
    }
    return held;
}

// Elements of one field whose keys become equal once cut merge into a single pair, so they do not
// collide on the primary key of array_index.
CompositeIndexCatalog::FieldKeys heldKeys(const CompositeIndexCatalog::FieldKeys& keys) {
    CompositeIndexCatalog::FieldKeys held;
    for (const auto& [field, key] : keys) held.emplace(field, entryKey(SqlDialect::Postgres, key));
    return held;
}

}  // namespace

// No before means a new document and no after means a deletion. The before must match what is
// stored: stale values would leave old entries behind or insert ones that already exist. Whenever
// after is set, encoded must be too, as it is dereferenced unchecked.
void PostgresDocumentStore::storeDocument(const QString& collection, const QString& id,
                                          const std::optional<QVariantMap>& before,
                                          const std::optional<QVariantMap>& after,
                                          const std::optional<QByteArray>& encoded) {
    const std::set<TypedEntry> oldFields = heldFieldEntries(before);
    const std::set<TypedEntry> newFields = heldFieldEntries(after);
    // An entry whose value keeps its key but changes its type (1 to 1.0) is
    // written again, so its typed forms follow.
    for (const TypedEntry& entry : oldFields)
        if (!newFields.contains(entry))
            connection_.exec(
                "DELETE FROM field_index WHERE collection = $1 AND field = $2 AND value = $3 AND id = $4",
                {collection, entry.field, entry.key, id});
    // Inserts follow the deletes because 1 changed to 1.0 keeps its primary key: inserted first,
    // the new row would collide with the old one. The decimal is bound as text and cast in the
    // SQL, and an empty one becomes NULL.
    for (const TypedEntry& entry : newFields)
        if (!oldFields.contains(entry))
            connection_.exec(
                "INSERT INTO field_index(collection, field, value, id, number, whole, decimal, micros) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7::numeric, $8)",
                {collection, entry.field, entry.key, id, orNull(entry.typed.number),
                 orNull(entry.typed.whole),
                 entry.typed.decimal.isEmpty() ? QVariant() : QVariant(entry.typed.decimal),
                 orNull(entry.typed.micros)});

    // The fields go to the catalog with uncut keys; composite keys are cut later, where the rows
    // are written.
    const IndexEntries old = before ? indexEntries(*before) : IndexEntries();
    const IndexEntries now = after ? indexEntries(*after) : IndexEntries();
    const CompositeIndexCatalog::FieldKeys oldElements = heldKeys(old.arrayElements);
    const CompositeIndexCatalog::FieldKeys newElements = heldKeys(now.arrayElements);
    // Elements present on both sides are left alone: going from [a, b] to [b, c] deletes the row
    // of a, inserts that of c and does not touch b.
    for (const auto& [field, key] : oldElements)
        if (!newElements.contains({field, key}))
            connection_.exec(
                "DELETE FROM array_index WHERE collection = $1 AND field = $2 AND value = $3 AND id = $4",
                {collection, field, key, id});
    for (const auto& [field, key] : newElements)
        if (!oldElements.contains({field, key}))
            connection_.exec("INSERT INTO array_index(collection, field, value, id) VALUES ($1, $2, $3, $4)",
                             {collection, field, key, id});
    // Removal comes first. Two long values that differ only past the cut have the same stored key,
    // so inserting first would collide with the row about to be deleted.
    for (const CompositeIndexCatalog::Change& change : catalog_.changes(collection, old.fields, now.fields)) {
        if (change.removed) deleteCompositeEntry(change.number, collection, id, *change.removed);
        if (change.added) insertCompositeEntry(change.number, collection, id, *change.added);
    }
    // The upsert serves new and existing documents alike, and deleting a document that is not
    // there affects no rows.
    if (after)
        connection_.exec(
            "INSERT INTO documents(collection, id, data) VALUES ($1, $2, $3) "
            "ON CONFLICT (collection, id) DO UPDATE SET data = EXCLUDED.data",
            {collection, id, *encoded});
    else
        connection_.exec("DELETE FROM documents WHERE collection = $1 AND id = $2", {collection, id});
}

void PostgresDocumentStore::insertCompositeEntry(qint64 number, const QString& collection, const QString& id,
                                                 const CompositeEntry& entry) {
    connection_.exec(
        "INSERT INTO composite_entries(number, collection, equals, value, id) VALUES ($1, $2, $3, $4, $5)",
        {qlonglong(number), collection, entryKey(SqlDialect::Postgres, entry.equals),
         entryKey(SqlDialect::Postgres, entry.value), id});
}

// The keys are cut exactly as in insertCompositeEntry(); a full key would match no row when the
// stored one was shortened, and the delete would pass without an error.
void PostgresDocumentStore::deleteCompositeEntry(qint64 number, const QString& collection, const QString& id,
                                                 const CompositeEntry& entry) {
    connection_.exec(
        "DELETE FROM composite_entries WHERE number = $1 AND collection = $2 AND equals = $3 AND value = $4 "
        "AND id = $5",
        {qlonglong(number), collection, entryKey(SqlDialect::Postgres, entry.equals),
         entryKey(SqlDialect::Postgres, entry.value), id});
}

// clock_timestamp() moves on during a transaction, where now() stays at its start. Seconds are
// scaled to whole microseconds, so 1.5 becomes 1500000.
engine::Timestamp PostgresDocumentStore::databaseClock() {
    const PostgresResult now =
        connection_.exec("SELECT (extract(epoch FROM clock_timestamp()) * 1000000)::int8");
    return engine::Timestamp::fromMicrosecondsSinceEpoch(now.integer(0, 0));
}

void PostgresDocumentStore::logCommit(const CommitResult& commit) {
    // A commit that touched no collections leaves neither a log line nor a notification.
    if (commit.collections.isEmpty()) return;
    QStringList paths(commit.collections.cbegin(), commit.collections.cend());
    // Sorting gives the same collections the same text, whatever order the container holds them
    // in.
    paths.sort();
    // The log keeps this full list even when the notification falls back to "*". The limit is
    // checked on the UTF-8 size, since one QString unit can take more than one byte: é counts as
    // two.
    const QString joined = paths.join('\n');
    connection_.exec("INSERT INTO commit_log(time, paths) VALUES ($1, $2)",
                     {qlonglong(commit.time.microsecondsSinceEpoch()), joined});
    // Sent when the transaction commits, and only then.
    connection_.exec("SELECT pg_notify($1, $2)",
                     {QString::fromLatin1(kCommitChannel),
                      joined.toUtf8().size() <= kMaxNotification ? joined : QStringLiteral("*")});
}

// The attempt may run up to kCommitAttempts times, so it must start afresh on each call and leave
// no effects outside the database. The loop ends by returning a committed result or by throwing.
CommitResult PostgresDocumentStore::transact(const Attempt& attempt) {
    for (int round = 1;; ++round) {
        try {
            // Declared inside the try, so a throw destroys it and rolls back before the handler
            // runs, leaving the connection ready for the next round.
            PostgresTransaction transaction(connection_);
            // Each round reads the clock again, so a repeated commit does not carry the time of
            // the failed one.
            CommitResult result = attempt(databaseClock());
            // Logged before the commit, so the log line and the documents are kept or rolled back
            // together.
            logCommit(result);
            transaction.commit();
            return result;
        } catch (const PostgresError& error) {
            // With five attempts, conflicts in rounds 1 to 4 loop again and one in round 5 is
            // rethrown. Other PostgreSQL errors leave at once, and exceptions of other types are
            // not caught here.
            if (!metAnotherCommit(error) || round == kCommitAttempts) throw;
        }
    }
}

}  // namespace backend
