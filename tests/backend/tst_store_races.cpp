#include <QtTest>
#include <atomic>
#include <thread>

#include "backend/value_codec.h"
#include "engine/values/field_value.h"
#include "tests/backend/store_under_test.h"
#include "tests/backend/writes.h"

using backend::DocumentStore;
using engine::FieldValue;
using engine::db::Batch;
using engine::db::Write;
using testing::errorCodeOf;
using testing::set;
using testing::update;

namespace {

const QString kRequest = QStringLiteral("stores/s1/requests/r1");
const QString kStore = QStringLiteral("stores/s1");

QVariantMap read(DocumentStore& store, const QString& path) {
    const auto stored = store.get(path);
    return stored ? backend::ValueCodec::decodeDocument(stored->data) : QVariantMap();
}

Write withPrecondition(Write write, const QVariantMap& precondition) {
    write.precondition = precondition;
    return write;
}

}  // namespace

// Several desks, each on a connection of its own, commit to one record at
// the same moment: every commit either applies as a whole or fails and
// leaves nothing, and no desk's write is lost to another's.
class StoreRacesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString place_;

    // Runs `desks` commits at once, each through its own connection; the
    // error code of each ("" for applied).
    QStringList race(int desks, const std::function<Batch(int desk)>& batchOf) {
        std::vector<std::unique_ptr<DocumentStore>> stores;
        for (int desk = 0; desk < desks; ++desk) stores.push_back(testing::openStore(place_));
        QStringList outcomes(desks);
        std::atomic<int> ready = 0;
        std::vector<std::thread> threads;
        for (int desk = 0; desk < desks; ++desk)
            threads.emplace_back([&, desk] {
                ++ready;
                while (ready < desks) std::this_thread::yield();
                outcomes[desk] = errorCodeOf([&] { stores[desk]->commit(batchOf(desk)); });
            });
        for (std::thread& thread : threads) thread.join();
        return outcomes;
    }

private slots:
    void init() {
        place_ = testing::newStorePlace(dir_, QStringLiteral("races.sqlite"));
        testing::openStore(place_)->commit({set(kRequest, {{"status", "pending"}, {"count", 0}}),
                                            set(kStore, {{"employees", QVariantMap()}})});
    }

    void racesHaveOneOutcomeEach_data() {
        QTest::addColumn<int>("desks");
        QTest::newRow("two desks") << 2;
        QTest::newRow("three desks") << 3;
    }
    void racesHaveOneOutcomeEach() {
        QFETCH(int, desks);

        // Finishing a request seen pending: one desk wins, the others are
        // told the request moved on.
        const QStringList finishing = race(desks, [](int desk) {
            return Batch{withPrecondition(update(kRequest, {{"status", "done"}, {"by", desk}}),
                                          {{"status", "pending"}})};
        });
        QCOMPARE(finishing.count(QString()), 1);
        QCOMPARE(finishing.count(QStringLiteral("failed-precondition")), desks - 1);
        const QVariantMap finished = read(*testing::openStore(place_), kRequest);
        QCOMPARE(finished.value("status").toString(), QStringLiteral("done"));
        QCOMPARE(finished.value("by").toInt(), int(finishing.indexOf(QString())));

        // Increments add up: the count is the number of those that applied.
        QStringList increments;
        for (int round = 0; round < 5; ++round)
            increments += race(desks, [](int) {
                return Batch{
                    update(kRequest, {{"count", QVariant::fromValue(FieldValue::increment(qlonglong(1)))}})};
            });
        for (const QString& outcome : increments)
            QVERIFY2(outcome.isEmpty() || outcome == "aborted", qPrintable(outcome));
        QCOMPARE(read(*testing::openStore(place_), kRequest).value("count").toLongLong(),
                 qlonglong(increments.count(QString())));

        // Members added at once by merges of the store's map: none is lost.
        const QStringList joins = race(desks, [](int desk) {
            const QString member = QStringLiteral("u%1").arg(desk);
            return Batch{testing::merge(kStore, {{"employees", QVariantMap{{member, "employee"}}}}),
                         set("users/" + member, {{"stores", QVariantMap{{"s1", "employee"}}}})};
        });
        const QVariantMap employees = read(*testing::openStore(place_), kStore).value("employees").toMap();
        for (int desk = 0; desk < desks; ++desk) {
            const QString member = QStringLiteral("u%1").arg(desk);
            const bool applied = joins[desk].isEmpty();
            QVERIFY2(applied || joins[desk] == "aborted", qPrintable(joins[desk]));
            QCOMPARE(employees.contains(member), applied);
            QCOMPARE(testing::openStore(place_)->get("users/" + member).has_value(), applied);
        }
    }

    // A batch refused by its precondition or by a check leaves none of its
    // writes, also those made before the refusal.
    void aRefusedBatchLeavesNothing() {
        auto store = testing::openStore(place_);
        const Write first = set(QStringLiteral("stores/s1/clients/c1"), {{"name", "Karim"}});
        QCOMPARE(errorCodeOf([&] {
                     store->commit({first, withPrecondition(update(kRequest, {{"status", "done"}}),
                                                            {{"status", "refused"}})});
                 }),
                 QStringLiteral("failed-precondition"));
        QCOMPARE(errorCodeOf([&] {
                     store->commit({first}, {}, [] {
                         throw engine::db::DatabaseError(engine::db::ErrorCode::PermissionDenied, "refused");
                     });
                 }),
                 QStringLiteral("permission-denied"));
        QVERIFY(!store->get(first.path));
        QCOMPARE(read(*store, kRequest).value("status").toString(), QStringLiteral("pending"));
        QVERIFY(store->query({QStringLiteral("stores/s1/clients"), {}, {}, {}, {}, {}}).empty());
    }
};

QTEST_GUILESS_MAIN(StoreRacesTest)
#include "tst_store_races.moc"
