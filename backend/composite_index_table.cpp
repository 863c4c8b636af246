#include "backend/composite_index_table.h"

#include <QSet>

#include "backend/document_writes.h"
#include "backend/sqlite_connection.h"
#include "backend/value_codec.h"

namespace backend {
namespace {

const char* kCompositeSchema = R"(
CREATE TABLE IF NOT EXISTS composite_indexes(
    number INTEGER PRIMARY KEY, definition TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS composite_entries(
    number INTEGER NOT NULL, collection TEXT NOT NULL, equals BLOB NOT NULL, value BLOB NOT NULL,
    id TEXT NOT NULL,
    PRIMARY KEY (number, collection, equals, value, id)) WITHOUT ROWID;
)";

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
    if (QSet<QString>(storedDefinitions.cbegin(), storedDefinitions.cend()) == wanted) {
        catalog_.setNumbers(stored);
        return;
    }

    // Writes wait here for the whole build, so none misses an entry.
    Transaction transaction(connection_);
    stored = storedNumbers();  // another connection may have built them meanwhile
    for (auto entry = stored.begin(); entry != stored.end();) {
        if (wanted.contains(entry.key())) {
            ++entry;
            continue;
        }
        connection_.prepare("DELETE FROM composite_entries WHERE number = ?1").bind(1, *entry).run();
        connection_.prepare("DELETE FROM composite_indexes WHERE number = ?1").bind(1, *entry).run();
        entry = stored.erase(entry);
    }
    const QList<CompositeIndex>& declared = catalog_.declared();
    QList<qsizetype> missing;
    for (qsizetype i = 0; i < declared.size(); ++i) {
        const QString definition = declared[i].definition();
        if (stored.contains(definition)) continue;
        Statement& add =
            connection_.prepare("INSERT INTO composite_indexes(definition) VALUES (?1) RETURNING number");
        add.bind(1, definition).step();
        stored.insert(definition, add.integer(0));
        add.reset();
        missing << i;
    }
    build(missing, stored);
    transaction.commit();
    catalog_.setNumbers(stored);
}

void CompositeIndexTable::build(const QList<qsizetype>& which, const QHash<QString, qint64>& numbers) {
    if (which.isEmpty()) return;
    const QList<CompositeIndex>& declared = catalog_.declared();
    QHash<QString, QList<qsizetype>> byCollection;
    Statement& scan = connection_.prepare("SELECT collection, id, data FROM documents");
    while (scan.step()) {
        const QString collection = scan.text(0);
        auto applying = byCollection.find(collection);
        if (applying == byCollection.end()) {
            QList<qsizetype> indexes;
            for (qsizetype i : which)
                if (declared[i].appliesTo(collection)) indexes << i;
            applying = byCollection.insert(collection, indexes);
        }
        if (applying->isEmpty()) continue;
        const FieldKeys fields = indexEntries(ValueCodec::decodeDocument(scan.blob(2))).fields;
        const QString id = scan.text(1);
        for (qsizetype i : *applying)
            if (const auto entry = declared[i].entryOf(fields))
                insertCompositeEntry(connection_, numbers.value(declared[i].definition()), collection, id,
                                     *entry);
    }
}

void CompositeIndexTable::update(const QString& collection, const QString& id, const FieldKeys& before,
                                 const FieldKeys& after) {
    for (const CompositeIndexCatalog::Change& change : catalog_.changes(collection, before, after)) {
        if (change.removed) deleteCompositeEntry(connection_, change.number, collection, id, *change.removed);
        if (change.added) insertCompositeEntry(connection_, change.number, collection, id, *change.added);
    }
}

}  // namespace backend
