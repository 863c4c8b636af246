#pragma once

#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "backend/declared_indexes.h"
#include "backend/postgres_document_store.h"
#include "backend/sqlite_document_store.h"
#include "tests/support/private_postgres.h"

// The back end's store tests run once on each store: on SQLite, and on a
// database of the program's private PostgreSQL cluster when CTest runs them
// again with TAVOK_TEST_STORE=postgres.
namespace testing {

inline bool onPostgres() {
    return qEnvironmentVariable("TAVOK_TEST_STORE") == QLatin1String("postgres");
}

// Where a new, empty store goes: a file in the folder, or a database of the
// test function's own, copied from a template that has the store's tables;
// the rows of a data-driven test function share it, emptied for each.
inline QString newStorePlace(const QTemporaryDir& folder, const QString& fileName) {
    if (!onPostgres()) return folder.filePath(fileName);
    static QHash<QString, QString> databases;  // "function/file name" -> connection string
    const QString key = QString::fromLatin1(QTest::currentTestFunction()) + '/' + fileName;
    if (const auto found = databases.constFind(key); found != databases.cend()) {
        backend::PostgresConnection(*found).execScript(
            "DELETE FROM documents; DELETE FROM field_index; DELETE FROM array_index; "
            "DELETE FROM composite_entries; DELETE FROM composite_indexes; DELETE FROM commit_log");
        return *found;
    }
    static const bool prepared = [] {
        PrivatePostgres::shared().prepareTemplate(
            [](const QString& conninfo) { backend::PostgresDocumentStore tables(conninfo, {}); });
        return true;
    }();
    Q_UNUSED(prepared);
    return databases[key] = PrivatePostgres::shared().newDatabase();
}

inline std::unique_ptr<backend::DocumentStore> openStore(
    const QString& place, QList<backend::CompositeIndex> indexes = backend::declaredIndexes()) {
    if (onPostgres()) return std::make_unique<backend::PostgresDocumentStore>(place, std::move(indexes));
    return std::make_unique<backend::SqliteDocumentStore>(place, std::move(indexes));
}

}  // namespace testing
