// Commits batches of 50 documents into the given store (a SQLite file or a
// PostgreSQL connection string) until it is killed, printing the number of
// each batch once it is committed.
#include <QCoreApplication>
#include <cstdio>

#include <memory>

#include "backend/postgres_document_store.h"
#include "backend/sqlite_document_store.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    const QString place = QString::fromLocal8Bit(argv[1]);
    std::unique_ptr<backend::DocumentStore> store;
    if (place.contains(QLatin1String("dbname=")))
        store = std::make_unique<backend::PostgresDocumentStore>(place);
    else
        store = std::make_unique<backend::SqliteDocumentStore>(place);
    for (qlonglong batch = 0;; ++batch) {
        engine::db::Batch writes;
        for (int i = 0; i < 50; ++i)
            writes.push_back({engine::db::WriteKind::Set,
                              QStringLiteral("stores/s1/requests/b%1_%2").arg(batch).arg(i),
                              {{"batch", batch}, {"payload", QString(200, QChar('x' + i % 3))}}});
        store->commit(writes);
        std::printf("%lld\n", batch);
        std::fflush(stdout);
    }
}
