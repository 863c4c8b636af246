/*
 * Stores index entries as rows whose whole content is their primary key, so changing an entry
 * means deleting one row and inserting another. open() has to run before update(), since it
 * creates the tables and gives the catalog the numbers by which update() addresses rows. The
 * catalog decides what changes, and the functions here only carry it out in SQL.
 */
#include "backend/composite_index_table.h"

#include <QSet>

#include "backend/sqlite_connection.h"

namespace backend {
namespace {

// WITHOUT ROWID keeps the rows themselves in primary key order, so the entries of one index,
// collection and set of equal values lie together, sorted by value and then by id.
const char* kCompositeSchema = R"(
CREATE TABLE IF NOT EXISTS composite_indexes(
    number INTEGER PRIMARY KEY, definition TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS composite_entries(
    number INTEGER NOT NULL, collection TEXT NOT NULL, equals BLOB NOT NULL, value BLOB NOT NULL,
    id TEXT NOT NULL,
    PRIMARY KEY (number, collection, equals, value, id)) WITHOUT ROWID;
)";

// Both statements passed in number their parameters alike, ?1 to ?5 in the order of the key
// columns; a new statement has to keep that order.
void writeCompositeEntry(SqliteConnection& connection, const char* sql, qint64 number,
                         const QString& collection, const QString& id, const CompositeEntry& entry) {
    connection.prepare(sql)
        .bind(1, number)
        .bind(2, collection)
        .bind(3, entry.equals)
        .bind(4, entry.value)
        .bind(5, id)
        .run();
}

void insertCompositeEntry(SqliteConnection& connection, qint64 number, const QString& collection,
                          const QString& id, const CompositeEntry& entry) {
    writeCompositeEntry(connection,
                        "INSERT INTO composite_entries(number, collection, equals, value, id) "
                        "VALUES (?1, ?2, ?3, ?4, ?5)",
                        number, collection, id, entry);
}

// Names the full key, so at most one row goes, and only if the entry is byte for byte the one
// stored.
void deleteCompositeEntry(SqliteConnection& connection, qint64 number, const QString& collection,
                          const QString& id, const CompositeEntry& entry) {
    writeCompositeEntry(connection,
                        "DELETE FROM composite_entries WHERE number = ?1 AND collection = ?2 "
                        "AND equals = ?3 AND value = ?4 AND id = ?5",
                        number, collection, id, entry);
}

}  // namespace

QHash<QString, qint64> CompositeIndexTable::storedNumbers() {
    QHash<QString, qint64> numbers;
    Statement& statement = connection_.prepare("SELECT definition, number FROM composite_indexes");
    while (statement.step()) numbers.insert(statement.text(0), statement.integer(1));
    return numbers;
}

void CompositeIndexTable::open() {
    connection_.exec(kCompositeSchema);
    const QSet<QString> wanted = catalog_.definitions();
    QHash<QString, qint64> stored = storedNumbers();
    const QList<QString> storedDefinitions = stored.keys();
    // The sets differ when a definition is missing as well as when one is left over; when they
    // match, no document is read.
    if (QSet<QString>(storedDefinitions.cbegin(), storedDefinitions.cend()) == wanted) {
        catalog_.setNumbers(stored);
        return;
    }

    // Writes wait here for the whole build, so none misses an entry.
    Transaction transaction(connection_);
    catalog_.reconcile({
        .numbers = [this] { return storedNumbers(); },
        .drop =
            [this](qint64 number) {
                // The entries go too because SQLite may give a freed number to the next index
                // added, which would then inherit them.
                connection_.prepare("DELETE FROM composite_entries WHERE number = ?1").bind(1, number).run();
                connection_.prepare("DELETE FROM composite_indexes WHERE number = ?1").bind(1, number).run();
            },
        .add =
            [this](const QString& definition) {
                Statement& add = connection_.prepare(
                    "INSERT INTO composite_indexes(definition) VALUES (?1) RETURNING number");
                add.bind(1, definition).step();
                // The number is read before the reset, which ends the statement and with it the
                // returned row.
                const qint64 number = add.integer(0);
                add.reset();
                return number;
            },
        .scan =
            [this](const CompositeIndexCatalog::Tables::Document& each) {
                Statement& scan = connection_.prepare("SELECT collection, id, data FROM documents");
                while (scan.step()) each(scan.text(0), scan.text(1), scan.blob(2));
            },
        .insert =
            [this](qint64 number, const QString& collection, const QString& id, const CompositeEntry& entry) {
                // Called between two steps of the scan above, which is still open on the documents
                // table while this writes to another.
                insertCompositeEntry(connection_, number, collection, id, entry);
            },
    });
    transaction.commit();
}

void CompositeIndexTable::update(const QString& collection, const QString& id, const FieldKeys& before,
                                 const FieldKeys& after) {
    for (const CompositeIndexCatalog::Change& change : catalog_.changes(collection, before, after)) {
        // When both are set they differ, as changes() leaves out equal entries. A new status, for
        // instance, changes the equals part of the key, so the old row has to be deleted by its
        // old key.
        if (change.removed) deleteCompositeEntry(connection_, change.number, collection, id, *change.removed);
        if (change.added) insertCompositeEntry(connection_, change.number, collection, id, *change.added);
    }
}

}  // namespace backend
