/*
 * Keeps two stores with the same documents, one opened with composite indexes and one without, and
 * takes the plain store's answers as the expected ones. init opens and seeds both, apply commits a
 * batch to both, and compareAllShapes runs the queries of shapes() on each to compare ids, order
 * and counts. The listener test predicts the snapshots of one indexed query from the plain store.
 * The last test reopens the indexed store with and without its indexes, which must not change the
 * answers.
 */
#include <QtTest>

#include <sqlite3.h>

#include "backend/postgres_connection.h"

#include "tests/backend/writes.h"

#include "backend/live_listeners.h"
#include "engine/values/field_value.h"
#include "engine/values/timestamp.h"
#include "tests/backend/store_under_test.h"

using backend::CompositeIndex;
using backend::DocumentStore;
using engine::db::Cursor;
using engine::db::Filter;
using engine::db::FilterOp;
using engine::db::OrderBy;
using engine::db::Query;
using testing::erase;
using testing::merge;
using testing::set;
using testing::update;

namespace {

const QString kRequests = QStringLiteral("stores/s1/requests");

// Each entry gives a collection pattern, the fields compared for equality and the one field that
// orders the results. The star covers the store id, so kRequests matches with s1.
QList<CompositeIndex> testIndexes() {
    return {{"stores/*/requests", {"status"}, "createdAt"},
            {"stores/*/requests", {"status", "clientId"}, "createdAt"},
            {"stores/*/requests", {"status"}, "rank"},
            {"stores/*/requests", {"level"}, "createdAt"}};
}

QVariant at(qint64 microseconds) {
    return QVariant::fromValue(engine::Timestamp::fromMicrosecondsSinceEpoch(microseconds));
}

QString requestPath(int i) {
    return kRequests + QStringLiteral("/r%1").arg(i, 2, 10, QLatin1Char('0'));
}

// Requests whose fields differ where the index could go wrong: shared and
// missing dates, explicit nulls, an order field of every type, numbers equal
// across integer and double, and a second store's requests alongside.
engine::db::Batch seedRequests() {
    const QStringList statuses = {"pending", "done", "refused"};
    engine::db::Batch batch;
    for (int i = 0; i < 60; ++i) {
        // Integer division keeps status out of step with clientId: i = 1, 2, 3 give 7/5 = 1, 14/5
        // = 2 and 21/5 = 4, hence done, refused, done.
        QVariantMap data{{"status", statuses[(i * 7 / 5) % 3]},
                         {"clientId", QStringLiteral("c%1").arg(i % 4)},
                         {"name", QStringLiteral("n%1").arg((i * 17) % 9)}};
        // Multiples of 13 get an explicit null and multiples of 11 no date at all; r00 fits both
        // and takes the null, as that test comes first. The other fifty share 25 dates from 1000
        // to 1024: r02 gives 74 % 25 = 24 and r27 gives 999 % 25 = 24, so both are dated 1024.
        if (i % 13 == 0)
            data.insert("createdAt", QVariant::fromValue(nullptr));
        else if (i % 11 != 0)
            data.insert("createdAt", at(1000 + (i * 37) % 25));  // shared dates
        // The type of rank turns with i % 6: integer, double, text, boolean, timestamp, and no
        // rank when the remainder is 5. r01 gets the double 1.0 and r06 the integer 1, equal
        // numbers of different types.
        const QVariantList ranks = {qlonglong(i % 5), double(i % 5), QStringLiteral("r%1").arg(i % 3),
                                    i % 2 == 0, at(i % 4)};
        if (i % 6 < ranks.size()) data.insert("rank", ranks[i % 6]);
        const QVariantList levels = {qlonglong(1), 1.0, QStringLiteral("1")};
        data.insert("level", levels[i % 3]);
        batch.append(set(requestPath(i), data));
    }
    // Same id as a request of s1, which is done: entries that mixed the two stores would put a
    // stray r01 among the pending ones.
    batch.append(set("stores/s2/requests/r01", {{"status", "pending"}, {"createdAt", at(1001)}}));
    return batch;
}

struct Shape {
    const char* name;
    Query query;
    bool indexed;  // whether a composite index should serve it
};

Query requests(QList<Filter> filters, QList<OrderBy> orders, std::optional<int> limit = {},
               std::optional<Cursor> start = {}, std::optional<Cursor> end = {}) {
    return Query{kRequests, std::move(filters), std::move(orders), limit, std::move(start), std::move(end)};
}

// The query shapes of the request lists and their edges.
QList<Shape> shapes() {
    const Filter pending{"status", FilterOp::Equal, "pending"};
    const Filter done{"status", FilterOp::Equal, "done"};
    const Filter refused{"status", FilterOp::Equal, "refused"};
    const Filter client{"clientId", FilterOp::Equal, "c1"};
    const OrderBy oldest{"createdAt", false};
    const OrderBy newest{"createdAt", true};
    // Rows marked true match a declared index by its equality fields, in whatever order they are
    // given, and by its order field; a further filter does not rule the index out. Cursors carry
    // true in the row that starts and ends at a value, and false in those that start after or end
    // before one. Rows marked false fall outside: clientId alone heads no index, and the others
    // have a second order or In instead of an equality.
    return {
        {"equal, ascending", requests({pending}, {oldest}), true},
        {"equal, descending", requests({pending}, {newest}), true},
        {"equal, descending, limit", requests({pending}, {newest}, 4), true},
        {"two equalities", requests({pending, client}, {newest}), true},
        {"equalities in another order", requests({client, done}, {oldest}), true},
        {"a filter the index does not hold",
         requests({pending, {"clientId", FilterOp::NotEqual, "c2"}}, {newest}, 5), true},
        {"start after a value", requests({pending}, {oldest}, {}, Cursor{{at(1010)}, false}), true},
        {"page after a value and an id", requests({pending}, {newest}, 3, Cursor{{at(1012), "r20"}, false}),
         true},
        {"start at, end at",
         requests({done}, {oldest}, {}, Cursor{{at(1005)}, true}, Cursor{{at(1015)}, true}), true},
        {"end before, descending", requests({done}, {newest}, {}, {}, Cursor{{at(1008)}, false}), true},
        {"cursor of another type", requests({done}, {newest}, {}, Cursor{{"text"}, true}), true},
        {"null cursor", requests({done}, {oldest}, {}, Cursor{{QVariant::fromValue(nullptr)}, false}), true},
        {"date window",
         requests({pending,
                   {"createdAt", FilterOp::GreaterOrEqual, at(1004)},
                   {"createdAt", FilterOp::Less, at(1020)}},
                  {newest}, 6),
         true},
        {"inequality alone orders", requests({done, {"createdAt", FilterOp::Greater, at(1010)}}, {}), true},
        {"mixed types, ascending", requests({done}, {{"rank", false}}), true},
        {"mixed types, descending, limit", requests({refused}, {{"rank", true}}, 7), true},
        {"integer matches double", requests({{"level", FilterOp::Equal, qlonglong(1)}}, {oldest}), true},
        {"text is not a number", requests({{"level", FilterOp::Equal, "1"}}, {newest}), true},
        {"no equality filter", requests({client}, {oldest}), false},
        {"two order fields", requests({pending}, {oldest, {"name", false}}), false},
        {"ordered by id too", requests({pending}, {oldest, {"__name__", false}}), false},
        {"equality as a list",
         requests({{"status", FilterOp::In, QVariantList{"done", "pending"}}}, {oldest}), false},
    };
}

}  // namespace

// Queries a composite index serves give what the plain path gives, document
// for document and in the same order, before and after every kind of write.
class IndexedQueriesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString indexedPlace_;
    std::unique_ptr<DocumentStore> indexed_;
    std::unique_ptr<DocumentStore> plain_;

    static QStringList idsOf(DocumentStore& store, const Query& query) {
        QStringList ids;
        for (const auto& document : store.query(query)) ids << document.id;
        return ids;
    }

    // The same batch on both stores; both take it or both refuse it.
    void apply(const engine::db::Batch& batch) {
        const QString indexedFailure = testing::errorCodeOf([&] { indexed_->commit(batch); });
        const QString plainFailure = testing::errorCodeOf([&] { plain_->commit(batch); });
        QCOMPARE(indexedFailure, plainFailure);
    }

    void compareAllShapes(const char* after) {
        for (const Shape& shape : shapes()) {
            const QByteArray where = QByteArray(shape.name) + " after " + after;
            // Without this check a query that missed its index would still pass, since both stores
            // would then take the plain path.
            QCOMPARE(indexed_->compositeIndexFor(shape.query).has_value(), shape.indexed);
            const QStringList expected = idsOf(*plain_, shape.query);
            // Two empty results would agree without proving anything, so each shape must still
            // find a document after each round of writes. Changes to the seeds or the batches have
            // to keep that true.
            QVERIFY2(!expected.isEmpty(), where.constData());
            QVERIFY2(idsOf(*indexed_, shape.query) == expected, where.constData());
            // A count reads the index entries alone: it must agree with the documents found.
            QVERIFY2(indexed_->count(shape.query) == expected.size(), where.constData());
            // The expected size already reflects the limit, so the count is held to it too: a
            // limit of 4 allows at most 4.
            QVERIFY2(plain_->count(shape.query) == expected.size(), where.constData());
        }
    }

private slots:
    void init() {
        // dir_ lasts for the whole class, so the files of the test before are deleted first;
        // cleanup has closed them by then.
        QFile::remove(dir_.filePath("indexed.db"));
        QFile::remove(dir_.filePath("plain.db"));
        indexedPlace_ = testing::newStorePlace(dir_, "indexed.db");
        indexed_ = testing::openStore(indexedPlace_, testIndexes());
        plain_ = testing::openStore(testing::newStorePlace(dir_, "plain.db"), {});
        apply(seedRequests());
    }
    void cleanup() {
        indexed_.reset();
        plain_.reset();
    }

    void sameResultsAsThePlainPathThroughEveryWrite() {
        compareAllShapes("seeding");
        // r01 is already done in the seeds, so its update writes the same status again; r02 moves
        // from refused to pending.
        apply(
            {update(requestPath(1), {{"status", "done"}}), update(requestPath(2), {{"status", "pending"}})});
        compareAllShapes("status changes");
        // r99 was not seeded: apply checks that both stores treat the delete of a missing document
        // alike.
        apply({erase(requestPath(3)), erase(requestPath(4)), erase(requestPath(99))});
        compareAllShapes("deletes");
        // One batch mixes the kinds of write: r70 is new, r05 moves from 1010 to 999, ahead of the
        // seeded dates, r06 goes, and the rank of r07 turns from the double 2.0 into text.
        apply({set(requestPath(70), {{"status", "pending"}, {"createdAt", at(1003)}, {"clientId", "c1"}}),
               update(requestPath(5), {{"createdAt", at(999)}}), erase(requestPath(6)),
               merge(requestPath(7), {{"rank", "zz"}})});
        compareAllShapes("a batch");
        // r10 moves from refused and c2 to pending and c1, changing both equality fields of one
        // index in a single write, while r09 loses its date.
        apply({merge(requestPath(8), {{"status", "refused"}, {"createdAt", at(1024)}}),
               merge(requestPath(9), {{"createdAt", QVariant::fromValue(engine::FieldValue::deleteField())}}),
               merge(requestPath(10), {{"status", "pending"}, {"clientId", "c1"}})});
        compareAllShapes("merges of the indexed fields");
        apply({update(requestPath(12), {{"createdAt", "not a date"}}),
               update(requestPath(14), {{"createdAt", qlonglong(5)}}),
               set(requestPath(15), {{"status", "done"}})});
        compareAllShapes("order values of other types");
        apply({update(requestPath(16), {{"status", "done"}}),
               update(kRequests + "/missing", {{"status", "x"}})});
        compareAllShapes("a refused batch");
    }

    void listenersOnAnIndexedQuerySeeEveryChange() {
        backend::LiveListeners listeners(*indexed_);
        const Query query = requests({{"status", FilterOp::Equal, "pending"}}, {{"createdAt", true}}, 4);
        QVERIFY(indexed_->compositeIndexFor(query));
        QList<QStringList> received;
        listeners.addQuery(1, query,
                           [&received](const engine::db::QuerySnapshot& snapshot) {
                               QStringList ids;
                               for (const auto& document : snapshot.documents) ids << document.id;
                               received << ids;
                           },
                           {});
        auto commitAndCompare = [&](const engine::db::Batch& batch) {
            // The plain store predicts the listener: one more snapshot if the commit changes the
            // page of four, none if the page stays the same. The state before has to be read
            // before the plain store takes the batch.
            const auto before = plain_->query(query);
            const qsizetype snapshots = received.size();
            listeners.afterCommit(indexed_->commit(batch));
            plain_->commit(batch);
            const auto after = plain_->query(query);
            QCOMPARE(received.size(), snapshots + (after == before ? 0 : 1));
            QCOMPARE(received.last(), idsOf(*plain_, query));
        };
        commitAndCompare({set(requestPath(80), {{"status", "pending"}, {"createdAt", at(2000)}})});  // joins
        commitAndCompare({update(requestPath(80), {{"status", "done"}})});                           // leaves
        commitAndCompare(
            {set(requestPath(81), {{"status", "done"}, {"createdAt", at(3000)}})});  // not pending
        commitAndCompare({merge(requestPath(81), {{"status", "pending"}})});         // joins by merge
        // Date 1 is older than the seeded ones, so r81 still matches but sorts behind the newest
        // four.
        commitAndCompare({update(requestPath(81), {{"createdAt", at(1)}})});         // falls off the page
        commitAndCompare({update(requestPath(81), {{"name", "renamed"}})});  // outside the page: no snapshot
        // Deleting the first of a full page lets a request from beyond the limit move in, and the
        // listener must deliver it.
        commitAndCompare({erase(kRequests + '/' + received.last().first())});
    }

    // A file from before the indexes has documents and no entries; one whose
    // index was dropped while others wrote to it must not keep stale entries.
    void storesWithoutTheirIndexGetItBuiltWhenOpened() {
        const QString path = indexedPlace_;
        // The new store opens before the assignment destroys the old one. The reset then closes it
        // too, so this test does not hold the store open while the tables are dropped.
        indexed_ = testing::openStore(path, {});
        indexed_.reset();
        const char* dropIndexes = "DROP TABLE composite_entries; DROP TABLE composite_indexes";
        if (testing::onPostgres()) {
            backend::PostgresConnection(path).execScript(dropIndexes);
        } else {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, dropIndexes, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }

        // The entries are gone at this point, so opening has to build them again from the
        // documents.
        indexed_ = testing::openStore(path, testIndexes());
        compareAllShapes("opening a file made before the indexes");

        indexed_ = testing::openStore(path, {});
        // r01 goes from done to pending and r02 disappears while no index is declared: entries
        // left from before would still list r01 under done and point to a deleted r02.
        apply({update(requestPath(1), {{"status", "pending"}}), erase(requestPath(2))});
        indexed_ = testing::openStore(path, testIndexes());
        compareAllShapes("writes made while the indexes were not declared");
    }
};

QTEST_GUILESS_MAIN(IndexedQueriesTest)
#include "tst_indexed_queries.moc"
