#include <QRandomGenerator>
#include <QtTest>

#include "backend/database_host.h"
#include "backend/sqlite_document_store.h"
#include "engine/database/query.h"
#include "tests/support/await_task.h"

using backend::DatabaseHost;
using engine::db::Cursor;
using engine::db::Filter;
using engine::db::FilterOp;
using engine::db::OrderBy;
using engine::db::Query;
using engine::db::WriteKind;

namespace {

const QString kRequests = QStringLiteral("stores/s1/requests");
const QStringList kStatuses = {"pending", "done", "refused"};
const QStringList kClients = {"c0", "c1", "c2", "c3"};
constexpr int kWriters = 5;
constexpr int kBatchesPerWriter = 120;
constexpr int kIds = 60;

QString seededFile(const QString& path) {
    backend::SqliteDocumentStore store(path);
    store.commit({{WriteKind::Set, "stores/s1", {{"employees", QVariantMap{{"owner", "owner"}}}}},
                  {WriteKind::Set, "users/owner", {{"stores", QVariantMap{{"s1", "owner"}}}}}});
    return path;
}

Query query(QList<Filter> filters, QList<OrderBy> orderBy, std::optional<int> limit = {},
            std::optional<Cursor> start = {}, std::optional<Cursor> end = {}) {
    return Query{kRequests, std::move(filters), std::move(orderBy), limit, std::move(start), std::move(end)};
}

// Every shape the pages use: equality and range filters, one or two orders
// either way, limits and cursors, on the declared indexes and off them.
QList<Query> listenedQueries() {
    return {
        query({{"status", FilterOp::Equal, "pending"}}, {{"createdAt", true}}),
        query({{"status", FilterOp::Equal, "done"}}, {{"doneDate", true}}, 5),
        query({{"status", FilterOp::Equal, "pending"}, {"clientId", FilterOp::Equal, "c1"}},
              {{"createdAt", true}}, 3),
        query({{"status", FilterOp::Equal, "refused"}}, {{"refusedDate", true}}, 10),
        query({{"status", FilterOp::Equal, "done"}, {"clientId", FilterOp::Equal, "c0"}},
              {{"doneDate", true}}),
        query({}, {{"seq", true}}, 20),
        query({}, {{"name", true}}),
        query({{"quantity", FilterOp::GreaterOrEqual, 5}}, {{"quantity", false}}),
        query({{"quantity", FilterOp::Less, 3}}, {{"quantity", true}}, 4),
        query({{"status", FilterOp::NotEqual, "done"}}, {{"status", false}}),
        query({{"status", FilterOp::In, QVariantList{"pending", "refused"}}}, {}),
        query({{"clientId", FilterOp::Equal, "c2"}}, {}),
        query({}, {{"name", false}}, {}, Cursor{{"m"}, false}),
        query({}, {{"seq", false}}, {}, Cursor{{50}, true}, Cursor{{150}, true}),
        query({}, {{"quantity", false}, {"name", true}}, 7),
        query({}, {{"createdAt", false}}, 15),
    };
}

// A random change to one of a few dozen requests: a new or replaced one, a
// status move with its date, a quantity or name change, or a deletion.
engine::db::Write randomWrite(QRandomGenerator& random, qint64& seq) {
    const QString path = kRequests + QStringLiteral("/r%1").arg(random.bounded(kIds));
    const qint64 now = ++seq;
    switch (random.bounded(6)) {
        case 0:
            return {WriteKind::Delete, path, {}};
        case 1: {
            const QString status = kStatuses[random.bounded(kStatuses.size())];
            const QString dateField = status == "pending" ? "createdAt" : status + "Date";
            return {WriteKind::Merge, path, {{"status", status}, {dateField, now}}};
        }
        case 2:
            return {WriteKind::Merge, path, {{"quantity", random.bounded(10)}}};
        case 3:
            return {WriteKind::Merge, path, {{"name", QString(QChar(u'a' + random.bounded(26)))}}};
        default:
            return {WriteKind::Set,
                    path,
                    {{"status", kStatuses[random.bounded(kStatuses.size())]},
                     {"clientId", kClients[random.bounded(kClients.size())]},
                     {"createdAt", now},
                     {"doneDate", now - random.bounded(100)},
                     {"refusedDate", now - random.bounded(100)},
                     {"seq", now % 200},
                     {"quantity", random.bounded(10)},
                     {"name", QString(QChar(u'a' + random.bounded(26)))}}};
    }
}

QCoro::Task<> writeBatches(DatabaseHost& host, quint32 seed, qint64& seq) {
    QRandomGenerator random(seed);
    for (int batch = 0; batch < kBatchesPerWriter; ++batch) {
        engine::db::Batch writes;
        for (int i = 0, n = 1 + random.bounded(3); i < n; ++i) writes.push_back(randomWrite(random, seq));
        // Several writes to one document in a batch are fine; a refused
        // update of a missing one is too: the batch then changes nothing.
        auto commit = host.commit(std::move(writes), "owner");
        try {
            co_await std::move(commit);
        } catch (const engine::db::DatabaseError&) {
        }
    }
}

// The ids and data of a result, to compare a listener with a fresh query.
QStringList describe(const QList<engine::db::DocumentSnapshot>& documents) {
    QStringList lines;
    for (const auto& document : documents)
        lines << document.id + u' ' +
                     QString::fromUtf8(
                         QJsonDocument::fromVariant(*document.data).toJson(QJsonDocument::Compact));
    return lines;
}

}  // namespace

// Many writers and many live queries at once: once the writers stop, every
// listener's last snapshot is what a fresh query of it returns.
class ListenersUnderLoadTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void everyListenerEndsOnTheLastCommit_data() {
        QTest::addColumn<quint32>("seed");
        // Hosts each opened over the file by its path rather than given one back end.
        QTest::addColumn<bool>("byPath");
        // A new seed each run, printed with any failure to replay it.
        const quint32 first = qEnvironmentVariableIsSet("TAVOK_LOAD_SEED")
                                  ? quint32(qEnvironmentVariableIntValue("TAVOK_LOAD_SEED"))
                                  : QRandomGenerator::system()->generate();
        for (quint32 round = 0; round < 3; ++round)
            QTest::addRow("seed %u", first + round) << first + round << false;
        QTest::addRow("seed %u, hosts opened by path", first + 3) << first + 3 << true;
    }
    void everyListenerEndsOnTheLastCommit() {
        QFETCH(quint32, seed);
        QFETCH(bool, byPath);
        const QString file = seededFile(dir_.filePath(QStringLiteral("load-%1.sqlite").arg(seed)));
        auto backend = backend::startBackend({.documentsFile = file});
        const auto host = [&] {
            return byPath ? std::make_unique<DatabaseHost>(file) : std::make_unique<DatabaseHost>(backend);
        };
        const std::unique_ptr<DatabaseHost> readerHost = host();
        DatabaseHost& reader = *readerHost;
        testing::awaitTask(reader.open());

        const QList<Query> queries = listenedQueries();
        QList<QStringList> last(queries.size());
        for (int i = 0; i < queries.size(); ++i)
            reader.listen(
                queries[i], "owner",
                [&last, i](const auto& snapshot) { last[i] = describe(snapshot.documents); },
                [](const std::exception_ptr&) { QFAIL("a listener failed"); });

        std::vector<std::unique_ptr<DatabaseHost>> writers;
        std::vector<QCoro::Task<>> writing;
        qint64 seq = 0;
        for (int w = 0; w < kWriters; ++w) {
            writers.push_back(host());
            writing.push_back(writeBatches(*writers.back(), seed * 31 + w, seq));
        }
        for (auto& task : writing) testing::awaitTask(std::move(task), std::chrono::seconds(60));

        for (int i = 0; i < queries.size(); ++i) {
            const QStringList fresh = describe(testing::awaitTask(reader.query(queries[i], "owner")));
            QTRY_COMPARE_WITH_TIMEOUT(last[i], fresh, 10'000);
        }
    }
};

QTEST_GUILESS_MAIN(ListenersUnderLoadTest)
#include "tst_listeners_under_load.moc"
