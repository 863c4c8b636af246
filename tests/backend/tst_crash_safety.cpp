#include <QtTest>

#include "tests/backend/store_under_test.h"

using engine::db::Filter;
using engine::db::FilterOp;
using engine::db::Query;

// A writer killed in the middle of its batches leaves each batch wholly
// present or wholly absent, and every batch it reported committed is there.
class CrashSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesWholeBatches() {
        QTemporaryDir dir;
        const QString path = testing::newStorePlace(dir, "db.sqlite");
        QProcess writer;
        writer.start(BATCH_WRITER, {path});
        QVERIFY(writer.waitForStarted());
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += writer.readAllStandardOutput()).count('\n') >= 30, 30000);
        writer.kill();  // SIGKILL: no clean-up of any kind
        QVERIFY(writer.waitForFinished());
        output += writer.readAllStandardOutput();
        const qlonglong reported = output.trimmed().split('\n').last().toLongLong();

        const auto store = testing::openStore(path);
        const Query all{"stores/s1/requests", {}, {}, {}, {}, {}};
        const qint64 documents = store->count(all);
        QCOMPARE(documents % 50, qint64(0));
        const qlonglong batches = documents / 50;
        QVERIFY2(batches >= reported + 1, "a batch reported as committed is missing");
        for (qlonglong batch = 0; batch < batches; ++batch)
            QCOMPARE(store->count(Query{
                         "stores/s1/requests", {Filter{"batch", FilterOp::Equal, batch}}, {}, {}, {}, {}}),
                     qint64(50));
    }
};

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "tst_crash_safety.moc"
