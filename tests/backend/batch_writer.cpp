// Commits batches of 50 documents into the given database until it is
// killed, printing the number of each batch once it is committed.
#include <QCoreApplication>
#include <cstdio>

#include "backend/sqlite_document_store.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    backend::SqliteDocumentStore store(QString::fromLocal8Bit(argv[1]));
    for (qlonglong batch = 0;; ++batch) {
        engine::db::Batch writes;
        for (int i = 0; i < 50; ++i)
            writes.push_back({engine::db::WriteKind::Set,
                              QStringLiteral("stores/s1/requests/b%1_%2").arg(batch).arg(i),
                              {{"batch", batch}, {"payload", QString(200, QChar('x' + i % 3))}}});
        store.commit(writes);
        std::printf("%lld\n", batch);
        std::fflush(stdout);
    }
}
