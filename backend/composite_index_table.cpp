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

CompositeIndexTable::CompositeIndexTable(SqliteConnection& connection, QList<CompositeIndex> declared)
    : connection_(connection), declared_(std::move(declared)) {}

QHash<QString, qint64> CompositeIndexTable::storedNumbers() {
    QHash<QString, qint64> numbers;
    Statement& statement = connection_.prepare("SELECT definition, number FROM composite_indexes");
    while (statement.step()) numbers.insert(statement.text(0), statement.integer(1));
    return numbers;
}

void CompositeIndexTable::open() {
    connection_.exec(kCompositeSchema);
    QSet<QString> wanted;
    for (const CompositeIndex& index : declared_) wanted.insert(index.definition());
    auto numbersFor = [this](const QHash<QString, qint64>& stored) {
        numbers_.clear();
        for (const CompositeIndex& index : declared_) numbers_ << stored.value(index.definition(), -1);
    };
    QHash<QString, qint64> stored = storedNumbers();
    const QList<QString> storedDefinitions = stored.keys();
    if (QSet<QString>(storedDefinitions.cbegin(), storedDefinitions.cend()) == wanted) {
        numbersFor(stored);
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
    QList<qsizetype> missing;
    for (qsizetype i = 0; i < declared_.size(); ++i) {
        const QString definition = declared_[i].definition();
        if (stored.contains(definition)) continue;
        Statement& add =
            connection_.prepare("INSERT INTO composite_indexes(definition) VALUES (?1) RETURNING number");
        add.bind(1, definition).step();
        stored.insert(definition, add.integer(0));
        add.reset();
        missing << i;
    }
    numbersFor(stored);
    build(missing);
    transaction.commit();
}

void CompositeIndexTable::build(const QList<qsizetype>& which) {
    if (which.isEmpty()) return;
    QHash<QString, QList<qsizetype>> byCollection;
    Statement& scan = connection_.prepare("SELECT collection, id, data FROM documents");
    while (scan.step()) {
        const QString collection = scan.text(0);
        auto applying = byCollection.find(collection);
        if (applying == byCollection.end()) {
            QList<qsizetype> indexes;
            for (qsizetype i : which)
                if (declared_[i].appliesTo(collection)) indexes << i;
            applying = byCollection.insert(collection, indexes);
        }
        if (applying->isEmpty()) continue;
        const FieldKeys fields = indexEntries(ValueCodec::decodeDocument(scan.blob(2))).fields;
        const QString id = scan.text(1);
        for (qsizetype i : *applying)
            if (const auto entry = declared_[i].entryOf(fields))
                insertCompositeEntry(connection_, numbers_[i], collection, id, *entry);
    }
}

const QList<qsizetype>& CompositeIndexTable::applyingTo(const QString& collection) {
    auto found = applyingCache_.find(collection);
    if (found == applyingCache_.end()) {
        QList<qsizetype> indexes;
        for (qsizetype i = 0; i < declared_.size(); ++i)
            if (declared_[i].appliesTo(collection)) indexes << i;
        found = applyingCache_.insert(collection, indexes);
    }
    return *found;
}

void CompositeIndexTable::update(const QString& collection, const QString& id, const FieldKeys& before,
                                 const FieldKeys& after) {
    for (qsizetype i : applyingTo(collection)) {
        const CompositeIndex& index = declared_[i];
        const std::optional<CompositeEntry> old = index.entryOf(before);
        const std::optional<CompositeEntry> now = index.entryOf(after);
        if (old == now) continue;
        if (old) deleteCompositeEntry(connection_, numbers_[i], collection, id, *old);
        if (now) insertCompositeEntry(connection_, numbers_[i], collection, id, *now);
    }
}

std::optional<CompositeIndexTable::Use> CompositeIndexTable::serving(const QString& collection,
                                                                     const QList<engine::db::Filter>& filters,
                                                                     const QString& orderField) {
    std::optional<Use> best;
    for (qsizetype i : applyingTo(collection)) {
        const CompositeIndex& index = declared_[i];
        if (index.orderField != orderField) continue;
        Use use{&index, numbers_[i], {}, {}};
        for (const QString& field : index.equalities) {
            qsizetype matched = -1;
            for (qsizetype f = 0; f < filters.size() && matched < 0; ++f)
                if (filters[f].field == field && filters[f].op == engine::db::FilterOp::Equal) matched = f;
            if (matched < 0) break;
            appendEqualityKey(use.equals, ValueCodec::sortKey(filters[matched].value));
            use.covered << matched;
        }
        if (use.covered.size() != index.equalities.size()) continue;
        if (!best || use.covered.size() > best->covered.size()) best = std::move(use);
    }
    return best;
}

}  // namespace backend
