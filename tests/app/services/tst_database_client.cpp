/*
 * Exercises the database client from its public calls down to a real SQLite file. Before each test
 * or table row, init() seeds a new file with one store and two members, opens a host on it and
 * sets a bridge to act as the owner u1; db() then hands out clients over that bridge. Tests write
 * and read through awaited tasks, while live reads go through stream recorders that are polled
 * until the expected snapshot count is reached. Table rows carry whole queries or client calls as
 * functions, so one test body runs them all. Calls that must fail are compared by their error
 * code.
 */
#include <QPoint>
#include <QtTest>

#include <memory>
#include "tests/support/database_errors.h"

#include "backend/database_host.h"
#include "backend/sqlite_document_store.h"
#include "engine/database/database_error.h"
#include "engine/values/geo_point.h"
#include "engine/values/timestamp.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "services/database/collection_reference.h"
#include "services/database/database.h"
#include "services/database/database_field.h"
#include "services/database/document_reference.h"
#include "services/database/write_batch.h"
#include "tests/support/await_task.h"
#include "tests/support/stream_recorder.h"

using engine::db::FilterOp;
using engine::db::WriteKind;
using Direction = DatabaseQuery::Direction;
using testing::failureOf;

namespace {

// Both paths lie under stores/s1, the store that seedStore() writes. The tests count on u1 being a
// member there, and use stores/other for the refused case.
const QString kProducts = QStringLiteral("stores/s1/products");
const QString kClients = QStringLiteral("stores/s1/clients");

// Store s1 with its owner "u1" and its employee "u2", written straight into
// the file as the membership operations would leave it.
void seedStore(const QString& file) {
    // The store is a local object, so it is gone again before init() opens the same file through
    // the host.
    backend::SqliteDocumentStore store(file);
    // Membership is recorded on both sides: the store document maps each uid to a role, and each
    // user document maps the store to the same role. Keep the two in step when adding a member.
    // This commit goes to the store directly, without a bridge or a caller uid.
    store.commit(
        {{WriteKind::Set, "stores/s1", {{"employees", QVariantMap{{"u1", "owner"}, {"u2", "employee"}}}}},
         {WriteKind::Set, "users/u1", {{"uid", "u1"}, {"stores", QVariantMap{{"s1", "owner"}}}}},
         {WriteKind::Set, "users/u2", {{"uid", "u2"}, {"stores", QVariantMap{{"s1", "employee"}}}}}});
}

// Keeps the order of the result, so comparing with a list of ids checks the sorting as well as the
// selection.
QStringList idsOf(const QList<engine::db::DocumentSnapshot>& documents) {
    QStringList ids;
    for (const auto& document : documents) ids << document.id;
    return ids;
}

// The clock is read in whole milliseconds, so the result can lie up to 999 microseconds behind the
// true time. Comparisons with a finer stamp need slack for that.
qint64 nowMicroseconds() {
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}

// A query of the products, built by one table row.
using QueryShape = std::function<DatabaseQuery(const CollectionReference&)>;
// A client call that is to fail, made on the given database.
using Call = std::function<QCoro::Task<>(Database)>;

}  // namespace

// QTest::addColumn and QFETCH pass values through the meta-type system, which needs these
// declarations at global scope and ahead of the first use.
Q_DECLARE_METATYPE(QueryShape)
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Direction)

// The client over the real bridge over the real store on a temporary file.
class DatabaseClientTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Numbers the database files. The directory lives as long as the test object, so without a new
    // name each table row would find the documents of the row before it.
    int files_ = 0;
    // Shared, because a test may put a second bridge on the same host to act as another user.
    std::shared_ptr<backend::DatabaseHost> host_;
    std::unique_ptr<plugins::CloudDatabaseBridge> bridge_;

    // Builds a new client on each call, all of them over the one bridge, so writes made through
    // one are visible through the next. Valid only between init() and cleanup().
    Database db() { return Database(*bridge_); }

    // Five products named so that ranges, prefixes and ties can be told apart.
    void addProducts() {
        WriteBatch batch = db().batch();
        const auto products = db().collection(kProducts);
        batch.set(products.doc("p1"),
                  {{"name", "ABC 6kg"}, {"price", 1200}, {"tags", QVariantList{"powder"}}});
        batch.set(products.doc("p2"),
                  {{"name", "ABC 9kg"}, {"price", 1800}, {"tags", QVariantList{"powder", "big"}}});
        // The only price that is not an integer. It makes the sum of all prices 11300.5, and tests
        // comparisons between integers and doubles.
        batch.set(products.doc("p3"),
                  {{"name", "CO2 2kg"}, {"price", 2500.5}, {"tags", QVariantList{"gas"}}});
        // An empty tag list here and no tags field at all in p5: neither may match an
        // array-contains filter.
        batch.set(products.doc("p4"), {{"name", "CO2 5kg"}, {"price", 4000}, {"tags", QVariantList{}}});
        // Same price as p2, which gives the ordering and paging tests their tie.
        batch.set(products.doc("p5"), {{"name", "Foam 6L"}, {"price", 1800}});
        testing::awaitTask(batch.commit());
    }

private slots:
    // Qt Test calls this before each test function, and again for each row of a data table.
    void init() {
        const QString file = dir_.filePath(QStringLiteral("documents-%1.sqlite").arg(++files_));
        seedStore(file);
        host_ = std::make_shared<backend::DatabaseHost>(file);
        bridge_ = std::make_unique<plugins::CloudDatabaseBridge>(host_);
        bridge_->setCallerUid(QStringLiteral("u1"));
    }

    void cleanup() {
        // The bridge was built on the host, so it goes first.
        bridge_.reset();
        host_.reset();
    }

    void referencesNameTheirPaths() {
        const DocumentReference product = db().doc(kProducts + "/p1");
        QCOMPARE(product.id(), QString("p1"));
        QCOMPARE(product.parent().path(), kProducts);
        QCOMPARE(product.parent().id(), QString("products"));
        QCOMPARE(db().doc("stores/s1").collection("clients").doc("c1").path(), kClients + "/c1");

        // An automatic id is 20 letters and digits, new each time, and writes nothing.
        const DocumentReference fresh = db().collection(kClients).doc();
        QVERIFY(QRegularExpression("^[A-Za-z0-9]{20}$").match(fresh.id()).hasMatch());
        QVERIFY(fresh.id() != db().collection(kClients).doc().id());
        QCOMPARE(fresh.parent().path(), kClients);
        // Reading a document that was never written succeeds and gives a snapshot without data; it
        // is not an error.
        QVERIFY(!testing::awaitTask(fresh.get()).exists());
    }

    void valuesKeepTheirTypes() {
        // The stamp ends in 456 microseconds, so storage that kept only milliseconds would fail
        // the comparison below.
        const auto stamp = engine::Timestamp::fromMicrosecondsSinceEpoch(1'700'000'000'123'456);
        // count and ratio are both three, one an int and one a double, so only their types can
        // tell them apart after the round trip.
        const QVariantMap data{{"count", 3},
                               {"ratio", 3.0},
                               {"name", "ABC"},
                               {"paid", true},
                               {"none", QVariant::fromValue(nullptr)},
                               {"createdAt", QVariant::fromValue(stamp)},
                               {"place", QVariant::fromValue(engine::GeoPoint{36.75, 3.06})},
                               {"tags", QStringList{"a", "b"}},
                               {"address", QVariantMap{{"city", "Alger"}}}};
        testing::awaitTask(db().doc(kClients + "/c1").set(data));

        const auto read = testing::awaitTask(db().doc(kClients + "/c1").get());
        QVERIFY(read.exists());
        QCOMPARE(read.id, QString("c1"));
        // The int comes back as a 64-bit integer, the type in which callers must expect every
        // whole number they read here.
        QCOMPARE(read.data->value("count").typeId(), QMetaType::LongLong);
        QCOMPARE(read.data->value("count").toLongLong(), 3);
        QCOMPARE(read.data->value("ratio").typeId(), QMetaType::Double);
        QCOMPARE(read.data->value("createdAt").value<engine::Timestamp>(), stamp);
        QCOMPARE(read.data->value("place").value<engine::GeoPoint>(), (engine::GeoPoint{36.75, 3.06}));
        // A QStringList goes in and a QVariantList comes out: the element values survive, the
        // container type does not.
        QCOMPARE(read.data->value("tags"), QVariant(QVariantList{"a", "b"}));
        QCOMPARE(read.data->value("address").toMap().value("city"), QVariant("Alger"));
        // Also proves that the key is there. For a missing key value() returns an invalid
        // QVariant, whose type is not Nullptr.
        QCOMPARE(read.data->value("none").typeId(), QMetaType::Nullptr);
    }

    void setMergeUpdateAndRemove() {
        const DocumentReference client = db().doc(kClients + "/c1");
        testing::awaitTask(
            client.set({{"name", "Amine"}, {"address", QVariantMap{{"city", "Oran"}, {"zip", "31000"}}}}));

        // A merge keeps what it does not name, also inside nested maps.
        testing::awaitTask(client.set({{"phone", "0550"}, {"address", QVariantMap{{"city", "Alger"}}}},
                                      DocumentReference::SetMode::Merge));
        // The map is copied out before the temporary snapshot dies; a const reference would be
        // left dangling. Dereferencing data is valid only because the document exists at this
        // point.
        auto data = *testing::awaitTask(client.get()).data;
        QCOMPARE(data.value("name"), QVariant("Amine"));
        QCOMPARE(data.value("phone"), QVariant("0550"));
        QCOMPARE(data.value("address").toMap(), (QVariantMap{{"city", "Alger"}, {"zip", "31000"}}));

        // An update reaches one nested field by its dotted path.
        testing::awaitTask(client.update({{"address.zip", "16000"}}));
        data = *testing::awaitTask(client.get()).data;
        QCOMPARE(data.value("address").toMap(), (QVariantMap{{"city", "Alger"}, {"zip", "16000"}}));

        // A plain set replaces the whole document.
        testing::awaitTask(client.set({{"name", "Karim"}}));
        QCOMPARE(*testing::awaitTask(client.get()).data, (QVariantMap{{"name", "Karim"}}));

        testing::awaitTask(client.remove());
        QVERIFY(!testing::awaitTask(client.get()).exists());
        // An update needs an existing document and fails after the removal, whereas a set would
        // have created it again.
        QCOMPARE(failureOf(client.update({{"name", "x"}})), QString("not-found"));
    }

    void fieldMarkersResolveInTheStore() {
        const DocumentReference product = db().doc(kProducts + "/p1");
        const qint64 before = nowMicroseconds();
        testing::awaitTask(product.set({{"createdAt", DatabaseField::serverTimestamp()},
                                        {"db_quantity", DatabaseField::increment(2)},
                                        {"note", "old"}}));
        // The clock reading is cut to whole milliseconds. If the store stamps 5400 and the reading
        // that follows gives 5000, the added 1000 moves the bound to 6000 and the stamp still
        // fits.
        const qint64 after = nowMicroseconds() + 1000;
        auto data = *testing::awaitTask(product.get()).data;
        const qint64 written = data.value("createdAt").value<engine::Timestamp>().microsecondsSinceEpoch();
        QVERIFY2(written >= before - 1000 && written <= after, qPrintable(QString::number(written - before)));
        // An increment of a missing field starts from 0.
        QCOMPARE(data.value("db_quantity"), QVariant(qlonglong(2)));

        // One update mixes the cases: 2 plus -5 gives -3, the missing stock starts from 0 and
        // becomes 1.5, and the delete marker takes the note field away.
        testing::awaitTask(product.update({{"db_quantity", DatabaseField::increment(qlonglong(-5))},
                                           {"stock", DatabaseField::increment(1.5)},
                                           {"note", DatabaseField::deleteField()}}));
        data = *testing::awaitTask(product.get()).data;
        QCOMPARE(data.value("db_quantity"), QVariant(qlonglong(-3)));
        QCOMPARE(data.value("stock"), QVariant(1.5));
        QVERIFY(!data.contains("note"));
    }

    // Each row pairs a query with the exact ids it must give, in order. The products are those of
    // addProducts().
    void queries_data() {
        QTest::addColumn<QueryShape>("shape");
        QTest::addColumn<QStringList>("ids");

        // The typed parameters turn each lambda into a QueryShape and each braced list into a
        // QStringList. Streaming a bare lambda into the row would not match the column type.
        auto row = [](const char* name, QueryShape shape, QStringList ids) {
            QTest::newRow(name) << shape << ids;
        };
        // p2 and p5 both cost 1800, and the name order puts "ABC 9kg" before "Foam 6L".
        row("equal", [](auto c) { return c.where("price", FilterOp::Equal, 1800).orderBy("name"); },
            {"p2", "p5"});
        // The remaining prices 1200, 2500.5 and 4000 rise in the same order as the ids, so this
        // row does not show which of the two sorts the result.
        row("not equal", [](auto c) { return c.where("price", FilterOp::NotEqual, 1800); },
            {"p1", "p3", "p4"});
        row("less", [](auto c) { return c.where("price", FilterOp::Less, 1800); }, {"p1"});
        row("less or equal",
            [](auto c) { return c.where("price", FilterOp::LessOrEqual, 1800).orderBy("name"); },
            {"p1", "p2", "p5"});
        // The stored 2500.5 must count as greater than the integer 2500; cutting it to an integer
        // would lose p3.
        row("greater, integer against double",
            [](auto c) { return c.where("price", FilterOp::Greater, 2500); }, {"p3", "p4"});
        row("greater or equal", [](auto c) { return c.where("price", FilterOp::GreaterOrEqual, 2500.5); },
            {"p3", "p4"});
        row("in",
            [](auto c) {
                // The order of the list does not order the result: p1 comes first although its
                // name is listed second. The name that no product has is simply without a match.
                return c.where("name", FilterOp::In, QStringList{"CO2 5kg", "ABC 6kg", "none"});
            },
            {"p1", "p4"});
        row("array contains", [](auto c) { return c.where("tags", FilterOp::ArrayContains, "powder"); },
            {"p1", "p2"});
        row("id in",
            [](auto c) {
                // p9 does not exist and drops out without an error, and the ids come back sorted,
                // not as listed.
                return c.whereDocumentId(FilterOp::In, QVariantList{"p5", "p2", "p9"});
            },
            {"p2", "p5"});
        row("id equal", [](auto c) { return c.whereDocumentId(FilterOp::Equal, "p3"); }, {"p3"});
        // After 4000 and 2500.5 one place is left for the two products at 1800. The id breaks the
        // tie in the direction of the sort, so p5 comes before p2.
        row("descending, limited", [](auto c) { return c.orderBy("price", Direction::Descending).limit(3); },
            {"p4", "p3", "p5"});
        // Within the tie at 1800 the second order decides: descending by name, "Foam 6L" precedes
        // "ABC 9kg", hence p5 before p2.
        row("two orders", [](auto c) { return c.orderBy("price").orderBy("name", Direction::Descending); },
            {"p1", "p5", "p2", "p3", "p4"});
        // The character U+F8FF sorts after the ordinary characters of the names, so the range from
        // "CO2" to "CO2" plus that character holds each name starting with "CO2".
        row("prefix range",
            [](auto c) { return c.orderBy("name").startAt({"CO2"}).endAt({QString("CO2\uf8ff")}); },
            {"p3", "p4"});
        row("prefix range, descending",
            [](auto c) {
                // Cursors follow the direction of the sort, so a descending range starts at its
                // upper end and finishes at the bare prefix.
                return c.orderBy("name", Direction::Descending)
                    .startAt({QString("ABC\uf8ff")})
                    .endAt({"ABC"});
            },
            {"p2", "p1"});
        row("start after a value", [](auto c) { return c.orderBy("name").startAfter({"CO2 2kg"}); },
            {"p4", "p5"});
        // The bound is exclusive: "ABC 9kg" itself is left out and only "ABC 6kg" sorts before it.
        row("end before a value", [](auto c) { return c.orderBy("name").endBefore({"ABC 9kg"}); }, {"p1"});
        row("start after a value and an id",
            [](auto c) {
                // The query has one order but the cursor two values; the second is compared with
                // the document id that breaks ties. Starting after (1800, p2) therefore still
                // includes p5, which has the same price and a higher id.
                return c.orderBy("price").startAfter({1800, "p2"});
            },
            {"p5", "p3", "p4"});
    }

    void queries() {
        QFETCH(QueryShape, shape);
        QFETCH(QStringList, ids);
        addProducts();
        const DatabaseQuery query = shape(db().collection(kProducts));
        QCOMPARE(idsOf(testing::awaitTask(query.get())), ids);
        // The count obeys the whole query, limit and cursors included: the limited row has to
        // count 3 although five products are stored.
        QCOMPARE(testing::awaitTask(query.count()), qint64(ids.size()));
    }

    void pagesAfterADocumentNeitherSkipNorRepeatTies_data() {
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<QStringList>("pages");
        // By price the order is p1, p2, p5, p3, p4, so the first page ends between the two
        // products at 1800. A cursor holding only the price would either skip p5 or repeat p2.
        QTest::newRow("ascending") << Direction::Ascending << QStringList{"p1,p2", "p5,p3", "p4"};
        // Descending, the ids of the tie are reversed too, so the second page reads p5, p2.
        QTest::newRow("descending") << Direction::Descending << QStringList{"p4,p3", "p5,p2", "p1"};
    }

    void pagesAfterADocumentNeitherSkipNorRepeatTies() {
        QFETCH(Direction, direction);
        QFETCH(QStringList, pages);
        addProducts();
        // p2 and p5 share the price 1800 and meet at the border of a page of two.
        const DatabaseQuery first = db().collection(kProducts).orderBy("price", direction).limit(2);
        QStringList seen;
        std::optional<engine::db::DocumentSnapshot> last;
        // Three pages and one empty answer are expected. The bound ends the loop if a cursor fails
        // to advance, and the extra page then makes the comparison fail.
        for (int page = 0; page < 4; ++page) {
            // Each page derives from the same first query, so order and limit stay fixed and only
            // the starting point moves.
            const DatabaseQuery query = last ? first.startAfterDocument(*last) : first;
            const auto documents = testing::awaitTask(query.get());
            if (documents.isEmpty()) break;
            seen << idsOf(documents).join(',');
            last = documents.last();
        }
        QCOMPARE(seen, pages);
    }

    void aBatchWritesAllOrNothing() {
        WriteBatch batch = db().batch();
        batch.set(db().doc(kProducts + "/p1"), {{"name", "ABC 6kg"}});
        // The valid write comes first and the failing one second, so p1 staying absent shows that
        // the whole batch was dropped, not just the part after the failure.
        batch.update(db().doc(kProducts + "/missing"), {{"name", "x"}});
        QCOMPARE(batch.size(), 2);
        QCOMPARE(failureOf(batch.commit()), QString("not-found"));
        QVERIFY(!testing::awaitTask(db().doc(kProducts + "/p1").get()).exists());

        WriteBatch good = db().batch();
        // Writes apply in the order they were added: p1 is set and then removed within the same
        // batch, which leaves only p2.
        good.set(db().doc(kProducts + "/p1"), {{"name", "ABC 6kg"}})
            .set(db().doc(kProducts + "/p2"), {{"name", "ABC 9kg"}})
            .remove(db().doc(kProducts + "/p1"));
        testing::awaitTask(good.commit());
        QCOMPARE(idsOf(testing::awaitTask(db().collection(kProducts).get())), QStringList{"p2"});
    }

    void liveQueriesFollowChangesUntilCancelled() {
        testing::StreamRecorder<engine::db::QuerySnapshot> clients(
            db().collection(kClients).orderBy("name").snapshots());
        // A live query delivers its current result at once, even when empty. Waiting for it here
        // fixes the starting point from which later changes are counted.
        QTRY_COMPARE(clients.values().size(), std::size_t(1));
        QVERIFY(clients.values()[0].documents.isEmpty());

        testing::awaitTask(db().doc(kClients + "/c1").set({{"name", "Amine"}}));
        // Awaiting the write does not wait for the listener, so the snapshot count is polled while
        // the event loop runs.
        QTRY_COMPARE(clients.values().size(), std::size_t(2));
        const auto& added = clients.values()[1];
        QCOMPARE(added.documents.size(), 1);
        QCOMPARE(added.changes.size(), 1);
        QCOMPARE(added.changes[0].type, engine::db::ChangeType::Added);
        QCOMPARE(added.changes[0].document.id, QString("c1"));

        // A write elsewhere does not wake the listener.
        testing::awaitTask(db().doc(kProducts + "/p1").set({{"name", "ABC"}}));
        testing::awaitTask(db().doc(kClients + "/c1").update({{"name", "Amina"}}));
        QTRY_COMPARE(clients.values().size(), std::size_t(3));
        // Had the product write woken the listener, the third snapshot would have been that one,
        // without the modification of c1.
        QCOMPARE(clients.values()[2].changes.size(), 1);
        QCOMPARE(clients.values()[2].changes[0].type, engine::db::ChangeType::Modified);

        clients.cancel();
        testing::awaitTask(db().doc(kClients + "/c2").set({{"name", "Karim"}}));
        // The write's own round trip has passed; a stopped listener got nothing from it.
        testing::awaitTask(db().doc(kClients + "/c2").get());
        QCOMPARE(clients.values().size(), std::size_t(3));
    }

    // Figures come from the store, by the rules of their query, and a live
    // one follows the writes to its own collection only.
    void aggregatesComeFromTheStoreAndStayLive() {
        using Kind = engine::db::AggregateFigure::Kind;
        addProducts();
        // A count names no field, while a sum and an average each need one.
        const QList<engine::db::AggregateFigure> figures{
            {Kind::Count, {}}, {Kind::Sum, "price"}, {Kind::Average, "price"}};
        const auto powder = db().collection(kProducts).where("tags", FilterOp::ArrayContains, "powder");
        // p1 and p2 match: two documents, 1200 plus 1800 is 3000, and half of that is 1500.0. The
        // figures form one row in the order they were asked for; the sum of integers stays an
        // integer and the average is a double.
        QCOMPARE(testing::awaitTask(powder.aggregate(figures)).rows,
                 QList<QVariantList>({{qlonglong(2), qlonglong(3000), 1500.0}}));
        QCOMPARE(failureOf(db().collection("stores/other/products").aggregate(figures)),
                 QString("permission-denied"));

        testing::StreamRecorder<engine::db::AggregateResult> live(
            db().collection(kProducts).aggregateSnapshots({{Kind::Sum, "price"}}));
        QTRY_COMPARE(live.values().size(), std::size_t(1));
        // 1200 + 1800 + 2500.5 + 4000 + 1800 is 11300.5; the one double makes the sum a double.
        QCOMPARE(live.values()[0].rows, QList<QVariantList>({{11300.5}}));

        // Deliveries keep commit order: the next one is the product's, not the client's.
        testing::awaitTask(db().doc(kClients + "/c1").set({{"name", "Amine"}}));
        // Replaces the only fractional price by an integer, which lowers the sum to 11300 and
        // should turn it back into an integer.
        testing::awaitTask(db().doc(kProducts + "/p3").update({{"price", 2500}}));
        QTRY_COMPARE(live.values().size(), std::size_t(2));
        QCOMPARE(live.values()[1].rows, QList<QVariantList>({{qlonglong(11300)}}));
        // Checked apart from the value, since QVariant can treat an integer and a double of the
        // same value as equal.
        QCOMPARE(live.values()[1].rows[0][0].typeId(), QMetaType::LongLong);
        live.cancel();
    }

    void documentSnapshotsFollowTheDocument() {
        const DocumentReference client = db().doc(kClients + "/c1");
        testing::StreamRecorder<engine::db::DocumentSnapshot> watched(client.snapshots());
        QTRY_COMPARE(watched.values().size(), std::size_t(1));
        // A document may be watched before it exists; the first snapshot then just has no data.
        QVERIFY(!watched.values()[0].exists());

        testing::awaitTask(client.set({{"name", "Amine"}}));
        QTRY_COMPARE(watched.values().size(), std::size_t(2));
        QCOMPARE(watched.values()[1].data->value("name"), QVariant("Amine"));

        testing::awaitTask(client.remove());
        QTRY_COMPARE(watched.values().size(), std::size_t(3));
        // Removal arrives as one more snapshot without data, not as an error.
        QVERIFY(!watched.values()[2].exists());
    }

    // The store's refusals reach the caller unchanged, and a refused live read ends.
    void refusalsOfTheStoreReachTheCaller() {
        // Store "other" was never seeded, yet the answer is a refusal and not an empty snapshot,
        // so the caller does not learn whether the document exists.
        QCOMPARE(failureOf(db().doc("stores/other").get()), QString("permission-denied"));
        QCOMPARE(failureOf(db().collection("stores/other/clients").count()), QString("permission-denied"));

        testing::StreamRecorder<engine::db::QuerySnapshot> refused(
            db().collection("stores/other/clients").snapshots());
        // The recorder is done once the stream has ended, after which the error and value counts
        // can no longer change.
        QTRY_VERIFY(refused.done());
        QCOMPARE(refused.errors().size(), std::size_t(1));
        QVERIFY2(refused.errors()[0].contains("permission-denied"), qPrintable(refused.errors()[0]));
        QVERIFY(refused.values().empty());

        testing::StreamRecorder<engine::db::AggregateResult> refusedFigures(
            db().collection("stores/other/clients")
                .aggregateSnapshots({{engine::db::AggregateFigure::Kind::Count, {}}}));
        QTRY_VERIFY(refusedFigures.done());
        QCOMPARE(refusedFigures.errors().size(), std::size_t(1));
        QVERIFY2(refusedFigures.errors()[0].contains("permission-denied"),
                 qPrintable(refusedFigures.errors()[0]));
        QVERIFY(refusedFigures.values().empty());
    }

    // Bad arguments are refused by the client before anything is sent: over a
    // client with no database behind it they fail with invalid-argument, where
    // a call that reached for the database would fail with unavailable.
    void badArgumentsFailBeforeAnythingIsSent_data() {
        QTest::addColumn<Call>("call");
        auto row = [](const char* name, Call call) { QTest::newRow(name) << call; };
        // A coroutine that takes its query by value, so the query lives in the coroutine frame
        // while the call is suspended. The lambda captures nothing on purpose of lifetime:
        // captures belong to the lambda object and could be gone when the coroutine resumes. The
        // helpers below follow the same pattern.
        auto read = [](DatabaseQuery query) -> QCoro::Task<> {
            auto pending = query.get();
            co_await std::move(pending);
        };
        auto commit = [](WriteBatch batch) -> QCoro::Task<> {
            auto pending = batch.commit();
            co_await std::move(pending);
        };
        auto getDocument = [](DocumentReference document) -> QCoro::Task<> {
            auto pending = document.get();
            co_await std::move(pending);
        };
        using Kind = engine::db::AggregateFigure::Kind;
        auto aggregate = [](DatabaseQuery query, QList<engine::db::AggregateFigure> figures,
                            std::optional<engine::db::TimeBuckets> buckets = {}) -> QCoro::Task<> {
            auto pending = query.aggregate(std::move(figures), std::move(buckets));
            co_await std::move(pending);
        };
        // A day has 86,400,000,000 microseconds. The LL suffix forces 64-bit arithmetic, as the
        // product does not fit an int.
        const auto day = [](int d) {
            return engine::Timestamp::fromMicrosecondsSinceEpoch(d * 86'400'000'000LL);
        };

        // Documents sit at an even number of segments and collections at an odd one; "stores" has
        // one segment and so names a collection.
        row("document path with a collection's length",
            [=](Database db) { return getDocument(db.doc("stores")); });
        // Counted with the empty one, the path has four segments, a valid length for a document.
        // Only a check of each segment can refuse it.
        row("document path with an empty segment",
            [=](Database db) { return getDocument(db.doc("stores//p1/x")); });
        // Again four segments, none of them empty, so the refusal has to come from the ".."
        // itself.
        row("document path going up", [=](Database db) { return db.doc("stores/../users/u2").set({}); });
        row("collection path with a document's length",
            [=](Database db) { return read(db.collection("stores/s1")); });
        row("field path with an empty segment",
            [=](Database db) { return read(db.collection(kProducts).where("a..b", FilterOp::Equal, 1)); });
        row("field path with a space",
            [=](Database db) { return read(db.collection(kProducts).orderBy("first name")); });
        // Keys of an update are read as field paths, so this text with its quote, bracket and
        // dashes must be refused as one before it gets near the store.
        row("update key that is no field path", [=](Database db) {
            return db.doc(kProducts + "/p1").update({{"price'); --", 1}});
        });
        row("empty in list", [=](Database db) {
            return read(db.collection(kProducts).where("name", FilterOp::In, QVariantList{}));
        });
        row("31 in values", [=](Database db) {
            QVariantList values;
            // Runs from 0 to 30, which makes 31 distinct values.
            for (int i = 0; i < 31; ++i) values << i;
            return read(db.collection(kProducts).where("price", FilterOp::In, values));
        });
        row("31 ids", [=](Database db) {
            // The same id 31 times: the limit applies to the length of the list, not to the number
            // of different ids.
            return read(db.collection(kProducts).whereDocumentId(FilterOp::In, QStringList(31, "p1")));
        });
        row("in without a list",
            [=](Database db) { return read(db.collection(kProducts).where("name", FilterOp::In, "ABC")); });
        row("document id that is no text",
            [=](Database db) { return read(db.collection(kProducts).whereDocumentId(FilterOp::Equal, 3)); });
        row("array contains on the document id", [=](Database db) {
            return read(db.collection(kProducts).whereDocumentId(FilterOp::ArrayContains, "p"));
        });
        // A QVariant can hold a QPoint, but it is not among the value types a document can store.
        row("unsupported value in a filter", [=](Database db) {
            return read(db.collection(kProducts).where("at", FilterOp::Equal, QPoint(1, 2)));
        });
        // A server timestamp gets its value only when the store writes it, so a filter has nothing
        // to compare with.
        row("marker in a filter", [=](Database db) {
            return read(
                db.collection(kProducts).where("at", FilterOp::Less, DatabaseField::serverTimestamp()));
        });
        // The date sits in a list inside a map, so the check has to descend through both kinds of
        // container.
        row("unsupported value deep in a document", [=](Database db) {
            return db.doc(kProducts + "/p1")
                .set({{"a", QVariantMap{{"b", QVariantList{QVariant(QDate(2024, 1, 1))}}}}});
        });
        row("negative limit", [=](Database db) { return read(db.collection(kProducts).limit(-1)); });
        row("empty cursor",
            [=](Database db) { return read(db.collection(kProducts).orderBy("name").startAt({})); });
        // This snapshot has a path and an id but no data, so there is no name to build the cursor
        // from.
        row("start after a missing document", [=](Database db) {
            return read(
                db.collection(kProducts).orderBy("name").startAfterDocument({kProducts + "/p9", "p9", {}}));
        });
        // The snapshot has data, but only a price, while the query is ordered by name.
        row("start after a document without the order field", [=](Database db) {
            return read(db.collection(kProducts).orderBy("name").startAfterDocument(
                {kProducts + "/p1", "p1", QVariantMap{{"price", 1}}}));
        });
        row("aggregate without figures",
            [=](Database db) { return aggregate(db.collection(kProducts), {}); });
        row("sum of a field path with an empty segment", [=](Database db) {
            return aggregate(db.collection(kProducts), {{Kind::Sum, "price..x"}});
        });
        row("aggregate of a query with a bad filter", [=](Database db) {
            return aggregate(db.collection(kProducts).where("a b", FilterOp::Equal, 1), {{Kind::Count, {}}});
        });
        // Boundaries must rise; here day 2 stands before day 1.
        row("bucket boundaries out of order", [=](Database db) {
            return aggregate(db.collection(kProducts), {{Kind::Count, {}}},
                             engine::db::TimeBuckets{"createdAt", {day(2), day(1)}});
        });
        // The first write is valid by itself. The test body then counts the products to show that
        // it was not written either.
        row("a bad write among good ones", [=](Database db) {
            WriteBatch batch = db.batch();
            batch.set(db.doc(kProducts + "/p1"), {{"name", "ABC"}})
                .update(db.doc(kProducts + "/p2"), {{"a..b", 1}});
            return commit(batch);
        });
    }

    void badArgumentsFailBeforeAnythingIsSent() {
        QFETCH(Call, call);
        // The shared instance has no bridge in this program, so any call that got past the
        // argument check would answer unavailable instead.
        QCOMPARE(failureOf(call(Database::instance())), QString("invalid-argument"));
        // Over the real store the call fails the same way and writes nothing.
        QCOMPARE(failureOf(call(db())), QString("invalid-argument"));
        QCOMPARE(testing::awaitTask(db().collection(kProducts).count()), qint64(0));
    }

    void aClientWithoutADatabaseSaysSo() {
        QCOMPARE(failureOf(Database::instance().doc(kProducts + "/p1").get()), QString("unavailable"));
        testing::StreamRecorder<engine::db::QuerySnapshot> live(
            Database::instance().collection(kProducts).snapshots());
        // A live read without a database ends after one error; it does not stay open waiting for a
        // connection.
        QTRY_VERIFY(live.done());
        QCOMPARE(live.errors().size(), std::size_t(1));
    }

    // Two users of one machine meet in its one store: what the employee
    // writes, the owner's live list shows.
    void twoCallersMeetInOneStore() {
        // A second bridge on the same host with its own caller uid. It is local to the test and
        // therefore gone before cleanup() releases the host.
        plugins::CloudDatabaseBridge employeeBridge(host_);
        employeeBridge.setCallerUid(QStringLiteral("u2"));
        const Database owner = db();
        const Database employee(employeeBridge);

        testing::StreamRecorder<engine::db::QuerySnapshot> ownersList(
            owner.collection(kClients).orderBy("createdAt", Direction::Descending).snapshots());
        QTRY_COMPARE(ownersList.values().size(), std::size_t(1));

        // The client picks the id before anything is written, so the test knows which id the
        // owner's list must show.
        const DocumentReference added = employee.collection(kClients).doc();
        testing::awaitTask(added.set({{"name", "Amine"}, {"createdAt", DatabaseField::serverTimestamp()}}));
        QTRY_COMPARE(ownersList.values().size(), std::size_t(2));
        QCOMPARE(idsOf(ownersList.values()[1].documents), QStringList{added.id()});
        QCOMPARE(ownersList.values()[1].documents[0].data->value("name"), QVariant("Amine"));

        // Each caller keeps its own rights: the employee may not delete products.
        testing::awaitTask(owner.doc(kProducts + "/p1").set({{"name", "ABC"}}));
        // Rights go with the uid of the bridge a call passes through, not with the shared host:
        // the owner created the product, and the employee's bridge is refused its removal.
        QCOMPARE(failureOf(employee.doc(kProducts + "/p1").remove()), QString("permission-denied"));
        QVERIFY(testing::awaitTask(owner.doc(kProducts + "/p1").get()).exists());
    }
};

// Supplies main() with an application object and runs the private slots as tests. The moc output
// is included below because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(DatabaseClientTest)
#include "tst_database_client.moc"
