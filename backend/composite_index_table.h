#pragma once

#include <QHash>
#include <QString>

#include "backend/composite_index_catalog.h"

namespace backend {

class SqliteConnection;

// The entries of a store's declared composite indexes, kept in the store's
// SQLite file next to the documents and written in the same transactions.
class CompositeIndexTable {
public:
    using FieldKeys = CompositeIndexCatalog::FieldKeys;

    CompositeIndexTable(SqliteConnection& connection, CompositeIndexCatalog& catalog)
        : connection_(connection), catalog_(catalog) {}

    // Makes the tables, then, in one transaction, builds every declared index
    // the file lacks from the documents already stored (a file made before the
    // index was declared) and drops the entries of indexes no longer declared.
    void open();

    // Keeps one document's entries in step with a write.
    void update(const QString& collection, const QString& id, const FieldKeys& before,
                const FieldKeys& after);

private:
    QHash<QString, qint64> storedNumbers();

    SqliteConnection& connection_;
    CompositeIndexCatalog& catalog_;
};

}  // namespace backend
