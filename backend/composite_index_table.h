#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <set>
#include <utility>

#include "backend/composite_index.h"
#include "engine/database/query.h"

namespace backend {

class SqliteConnection;

// The entries of a store's declared composite indexes, kept in the store's
// file next to the documents and written in the same transactions.
class CompositeIndexTable {
public:
    using FieldKeys = std::set<std::pair<QString, QByteArray>>;

    CompositeIndexTable(SqliteConnection& connection, QList<CompositeIndex> declared);

    // Makes the tables, then, in one transaction, builds every declared index
    // the file lacks from the documents already stored (a file made before the
    // index was declared) and drops the entries of indexes no longer declared.
    void open();

    // Keeps one document's entries in step with a write; (field path, sort
    // key) pairs before and after it, empty for a document not there.
    void update(const QString& collection, const QString& id, const FieldKeys& before,
                const FieldKeys& after);

    // An index serving a query on the collection ordered by one field: its
    // equality fields all have an equality filter, and of those that do, the
    // one covering the most filters is taken.
    struct Use {
        const CompositeIndex* index = nullptr;
        qint64 number = 0;         // the index's number in the file
        QByteArray equals;         // the filtered values, as the entries hold them
        QList<qsizetype> covered;  // the filters the entries answer
    };
    std::optional<Use> serving(const QString& collection, const QList<engine::db::Filter>& filters,
                               const QString& orderField);

private:
    QHash<QString, qint64> storedNumbers();
    void build(const QList<qsizetype>& which);
    const QList<qsizetype>& applyingTo(const QString& collection);

    SqliteConnection& connection_;
    QList<CompositeIndex> declared_;
    QList<qint64> numbers_;                           // by position in declared_
    QHash<QString, QList<qsizetype>> applyingCache_;  // collection -> positions
};

}  // namespace backend
