#include <QtTest>

#include "tests/backend/writes.h"

#include "backend/sqlite_connection.h"

using backend::SqliteConnection;

// Faults of the file underneath a store are "unavailable", with SQLite's own
// words for what went wrong, never an internal error.
class SqliteConnectionTest : public QObject {
    Q_OBJECT

private slots:
    void faultsOfTheFileLeaveTheStoreUnavailable_data() {
        QTest::addColumn<QByteArray>("limit");
        QTest::addColumn<QString>("words");
        // SQLite's own limits stand in for a full disk and a read-only file.
        QTest::newRow("full disk") << QByteArray("PRAGMA max_page_count = 4") << "full";
        QTest::newRow("read-only") << QByteArray("PRAGMA query_only = 1") << "readonly";
    }
    void faultsOfTheFileLeaveTheStoreUnavailable() {
        QFETCH(QByteArray, limit);
        QFETCH(QString, words);
        QTemporaryDir dir;
        SqliteConnection connection(dir.filePath("store.sqlite"));
        connection.exec("CREATE TABLE pictures (bytes BLOB)");
        connection.exec(limit.constData());
        try {
            connection.exec("INSERT INTO pictures VALUES (zeroblob(100000))");
            QFAIL("the write went through");
        } catch (const engine::db::DatabaseError& error) {
            QCOMPARE(error.codeName(), QStringLiteral("unavailable"));
            QVERIFY2(QString::fromUtf8(error.what()).contains(words), error.what());
        }
    }

    void aBrokenStatementStaysAnInternalError() {
        QTemporaryDir dir;
        SqliteConnection connection(dir.filePath("store.sqlite"));
        QCOMPARE(testing::errorCodeOf([&] { connection.exec("SELECT * FROM no_such_table"); }),
                 QStringLiteral("internal"));
    }
};

QTEST_GUILESS_MAIN(SqliteConnectionTest)
#include "tst_sqlite_connection.moc"
