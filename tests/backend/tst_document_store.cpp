/*
 * Checks the document store directly, without users or access rules: what each kind of write
 * leaves behind and what a refused batch leaves untouched. Batches go in through commit, and most
 * results are read back by decoding the stored document into a map. Sets, merges, updates and
 * deletes are covered with the special values for server time, increments and removed fields. Each
 * case starts with an empty store, closed again at its end. Bad paths and unsupported values must
 * fail the whole batch, and text that looks like SQL must remain plain data.
 */
#include <QtTest>

#include "tests/backend/writes.h"

#include "backend/value_codec.h"
#include "engine/database/database_error.h"
#include "engine/values/field_value.h"
#include "engine/values/timestamp.h"
#include "tests/backend/store_under_test.h"

using backend::DocumentStore;
using backend::SqliteDocumentStore;
using backend::ValueCodec;
using engine::db::Batch;
using engine::db::DatabaseError;
using engine::db::FilterOp;
using engine::db::Query;
using engine::db::Write;
using engine::db::WriteKind;
using testing::erase;
using testing::merge;
using testing::set;
using testing::update;

// Lets a write be a column of a data-driven test, which passes its values through QVariant.
Q_DECLARE_METATYPE(engine::db::Write)

class DocumentStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Held by its interface, so the cases do not depend on which store the helper opens.
    std::unique_ptr<DocumentStore> store_;

    // Gives nothing for a missing document, as distinct from an empty map for a document without
    // fields. Cases that dereference the result at once rely on the document being there.
    std::optional<QVariantMap> read(const QString& path) {
        const auto stored = store_->get(path);
        if (!stored) return std::nullopt;
        return ValueCodec::decodeDocument(stored->data);
    }

private slots:
    void init() {
        // The folder is shared by all cases, so the previous database has to go before a new one
        // is opened.
        QFile::remove(dir_.filePath("db.sqlite"));
        store_ = testing::openStore(testing::newStorePlace(dir_, "db.sqlite"));
    }
    // Closes the store while its file still exists; the next init removes that file.
    void cleanup() { store_.reset(); }

    void setReplacesAndGetReadsBack() {
        store_->commit({set("stores/s1", {{"name", "Feu Stop"}, {"tax", 19.0}, {"sms", qlonglong(1)}})});
        // The second set names fewer fields, so tax and sms must be gone and not carried over.
        store_->commit({set("stores/s1", {{"name", "Feu Stop 2"}})});
        const QVariantMap stored = *read("stores/s1");
        QCOMPARE(stored, QVariantMap({{"name", "Feu Stop 2"}}));
        QVERIFY(!read("stores/s2"));
    }

    void mergeJoinsNestedMapsKeyByKey() {
        store_->commit({set("users/u1", {{"name", "Amel"}, {"stores", QVariantMap{{"s1", "owner"}}}})});
        // The nested map is joined and not replaced: s1 keeps its role beside the new s2, and the
        // untouched name stays.
        store_->commit(
            {merge("users/u1", {{"stores", QVariantMap{{"s2", "employee"}}}, {"phone", "+213550"}})});
        QCOMPARE(*read("users/u1"),
                 QVariantMap({{"name", "Amel"},
                              {"phone", "+213550"},
                              {"stores", QVariantMap{{"s1", "owner"}, {"s2", "employee"}}}}));
        // A merge into nothing makes the document.
        store_->commit({merge("users/u2", {{"a", QVariantMap{{"b", true}}}})});
        QCOMPARE(*read("users/u2"), QVariantMap({{"a", QVariantMap{{"b", true}}}}));
    }

    void updateSetsDottedPaths() {
        store_->commit({set("stores/s1", {{"employees", QVariantMap{{"u1", "owner"}}}, {"name", "A"}})});
        // A dot leads into a nested map. The first path adds u2 beside u1, and the second makes
        // the missing address map on its way.
        store_->commit({update("stores/s1", {{"employees.u2", "manager"}, {"address.city", "Oran"}})});
        QCOMPARE(*read("stores/s1"),
                 QVariantMap({{"name", "A"},
                              {"employees", QVariantMap{{"u1", "owner"}, {"u2", "manager"}}},
                              {"address", QVariantMap{{"city", "Oran"}}}}));
    }

    void updateOfAMissingDocumentFailsTheWholeBatch() {
        // The valid write comes first, so it has been handled by the time the second one fails and
        // has to be undone.
        const QString code = testing::errorCodeOf([&] {
            store_->commit({set("stores/s1/products/p1", {{"name", "ABC 6kg"}}),
                            update("stores/s1/products/missing", {{"name", "x"}})});
        });
        QCOMPARE(code, QStringLiteral("not-found"));
        QVERIFY2(!read("stores/s1/products/p1"), "the first write of the failed batch was kept");
    }

    void deleteRemoves() {
        store_->commit({set("stores/s1/clients/c1", {{"firstName", "Nadia"}})});
        // Deleting a document that never existed is no error, but it is left out of the reported
        // changes, which name just the one removed.
        const auto result = store_->commit({erase("stores/s1/clients/c1"), erase("stores/s1/clients/never")});
        QVERIFY(!read("stores/s1/clients/c1"));
        QCOMPARE(result.documents, QSet<QString>({"stores/s1/clients/c1"}));
    }

    void serverTimeIsTheCommitsClock() {
        // Milliseconds turned into microseconds. The clock reading is cut down to a whole
        // millisecond, so it cannot lie after the commit that follows.
        const qint64 before = QDateTime::currentMSecsSinceEpoch() * 1000;
        const auto marker = QVariant::fromValue(engine::FieldValue::serverTimestamp());
        // The marker also sits inside a nested map, so replacing it at the top level alone would
        // not be enough.
        const QVariantMap dates{{"done", marker}};
        const auto result = store_->commit(
            {set("stores/s1", {{"createdAt", marker}}), merge("stores/s1/requests/r1", {{"dates", dates}})});
        const auto createdAt = read("stores/s1")->value("createdAt").value<engine::Timestamp>();
        const auto done =
            read("stores/s1/requests/r1")->value("dates").toMap()["done"].value<engine::Timestamp>();
        // Both documents carry the one time reported for the commit, so the writes of a batch
        // cannot differ by the time between them.
        QCOMPARE(createdAt, result.time);
        QCOMPARE(done, result.time);
        QVERIFY(createdAt.microsecondsSinceEpoch() >= before);
    }

    void incrementsAddToWhatIsStored() {
        using engine::FieldValue;
        // Generic, so that whole numbers and fractions each reach increment with their own type.
        auto inc = [](auto by) { return QVariant::fromValue(FieldValue::increment(by)); };
        store_->commit({set("stores/s1/products/p1", {{"name", "ABC"}, {"text", "x"}})});
        // Two saves of requests for one product, from two devices, both count.
        store_->commit({update("stores/s1/products/p1", {{"db_quantity", inc(qlonglong(2))}})});
        // Two increments of one document in the same batch: the second must see the result of the
        // first. With the earlier commit that gives 2 + 3 + 1 = 6.
        store_->commit({update("stores/s1/products/p1", {{"db_quantity", inc(qlonglong(3))}}),
                        update("stores/s1/products/p1", {{"db_quantity", inc(qlonglong(1))}})});
        // Stock is missing and counts from 0, giving 1.5. The old text "x" is replaced by 4.
        store_->commit({merge("stores/s1/products/p1", {{"stock", inc(1.5)}, {"text", inc(qlonglong(4))}})});
        // An increment through a dotted path makes the map it needs and counts from 0 in it.
        store_->commit({update("stores/s1/products/p1", {{"stats.count", inc(qlonglong(1))}})});
        const QVariantMap stored = *read("stores/s1/products/p1");
        QCOMPARE(stored["db_quantity"], QVariant(qlonglong(6)));
        QCOMPARE(stored["stock"], QVariant(1.5));
        QCOMPARE(stored["text"], QVariant(qlonglong(4)));  // no number was there: counted from 0
        QCOMPARE(stored["stats"], QVariant(QVariantMap{{"count", qlonglong(1)}}));
        // A fraction added to a whole number keeps its fraction: 6 + 0.5 = 6.5.
        store_->commit({update("stores/s1/products/p1", {{"db_quantity", inc(0.5)}})});
        QCOMPARE(read("stores/s1/products/p1")->value("db_quantity"), QVariant(6.5));
    }

    void fieldDeletesRemoveFields() {
        const auto gone = QVariant::fromValue(engine::FieldValue::deleteField());
        store_->commit(
            {set("users/u1", {{"name", "Amel"}, {"stores", QVariantMap{{"s1", "owner"}, {"s2", "admin"}}}})});
        // Removes one key of the map and leaves its neighbour. The path that leads nowhere is
        // passed over and must not create a "missing" map.
        store_->commit({update("users/u1", {{"stores.s2", gone}, {"missing.path", gone}})});
        store_->commit({merge("users/u1", {{"name", gone}})});
        QCOMPARE(*read("users/u1"), QVariantMap({{"stores", QVariantMap{{"s1", "owner"}}}}));
        // A set replaces the document, so there is no stored field for the marker to remove; it is
        // refused and no document is made.
        QCOMPARE(testing::errorCodeOf([&] {
                     store_->commit({set("users/u2", {{"a", gone}})});
                 }),
                 QStringLiteral("invalid-argument"));
        QVERIFY(!read("users/u2"));
    }

    void badInputIsRefusedAndWritesNothing_data() {
        // Each row is one write that must be refused when it follows a valid one in the same
        // batch.
        QTest::addColumn<Write>("write");
        QTest::newRow("collection path") << set("stores", {{"a", 1}});
        QTest::newRow("empty segment") << set("stores//products/p1", {{"a", 1}});
        // A document path has an even number of segments, collection and id in turn; these three
        // name a collection.
        QTest::newRow("odd segments") << set("stores/s1/products", {{"a", 1}});
        QTest::newRow("dot segment") << set("stores/..", {{"a", 1}});
        QTest::newRow("leading slash") << set("/stores/s1", {{"a", 1}});
        // The updates aim at a document the test creates first, so the refusal is for the field
        // path and not for a missing document.
        QTest::newRow("bad field path") << update("stores/s0", {{"a..b", 1}});
        QTest::newRow("field path with a dash") << update("stores/s0", {{"a-b", 1}});
        // A time of day without a date is not among the values a document can hold.
        QTest::newRow("unsupported value") << set("stores/s9", {{"when", QTime(10, 0)}});
    }
    void badInputIsRefusedAndWritesNothing() {
        QFETCH(Write, write);
        store_->commit({set("stores/s0", {{"a", 1}})});
        // The good write goes ahead of the bad one, so its absence afterwards shows that the batch
        // was refused as a whole.
        QCOMPARE(testing::errorCodeOf([&] {
                     store_->commit({set("stores/ok", {{"x", 1}}), write});
                 }),
                 QStringLiteral("invalid-argument"));
        QVERIFY(!read("stores/ok"));
        QCOMPARE(*read("stores/s0"), QVariantMap({{"a", qlonglong(1)}}));
    }

    // Ids, map keys and values written to break the statements they reach
    // are stored and found as data; field paths that could are refused.
    void textMadeToBreakSqlIsData() {
        const QStringList hostile{QStringLiteral("x'); DROP TABLE documents; --"), QStringLiteral("a\"b"),
                                  QStringLiteral("$1 ?1 %s"), QStringLiteral("' OR 1=1 --"),
                                  QStringLiteral("'::bytea || E'x00")};
        const QString clients = QStringLiteral("stores/s1/clients");
        for (const QString& text : hostile) {
            // None of the texts contains a slash, so each stays a single path segment and makes a
            // valid id.
            const QString path = clients + '/' + text;
            // The text serves as map key and value at once, and the raw bytes end in a zero, which
            // would be lost if they were handled as a C string.
            const QVariantMap data{
                {text, text}, {"name", text}, {"raw", text.toUtf8() + QByteArray(1, '\0')}};
            store_->commit({set(path, data)});
            QCOMPARE(*read(path), data);
            const auto found = store_->query({clients, {{"name", FilterOp::Equal, text}}, {}, {}, {}, {}});
            // Exactly one match is expected although earlier texts are stored too. A condition
            // such as "OR 1=1" taken as SQL would find them all.
            QCOMPARE(found.size(), std::size_t(1));
            QCOMPARE(found.front().id, text);
            // The id is also looked up through a list filter, another way for the text to reach a
            // statement.
            const Query byId{
                clients, {{engine::db::kDocumentIdField, FilterOp::In, QVariantList{text}}}, {}, {}, {}, {}};
            QCOMPARE(store_->count(byId), 1);
            // As a field path the same text is refused before it is used, whereas as a map key it
            // was stored above.
            QCOMPARE(testing::errorCodeOf([&] {
                         store_->query({clients, {{text, FilterOp::Equal, 1}}, {}, {}, {}, {}});
                     }),
                     QStringLiteral("invalid-argument"));
        }
        // All five documents are still there, so none of the texts dropped the table or overwrote
        // another's document.
        QCOMPARE(store_->count(Query{clients, {}, {}, {}, {}, {}}), qint64(hostile.size()));
    }

    void aFileThatIsNoDatabaseIsLeftUntouched() {
        const QString path = dir_.filePath("not-a-database.sqlite");
        // 36 bytes repeated 200 times make 7200, so the file is neither empty nor tiny.
        const QByteArray garbage = QByteArray("this is a text file, not a database\n").repeated(200);
        {
            // The inner block closes the file, so its content is on disk before the store looks at
            // it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }
        try {
            // The concrete store is named because the case concerns its file. The constructor
            // itself throws, so no half-open store is left.
            SqliteDocumentStore store(path);
            QFAIL("a text file opened as a database");
        } catch (const DatabaseError& error) {
            QCOMPARE(error.codeName(), QStringLiteral("unavailable"));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared byte by byte: refusing the file must not have written a header or emptied it.
        QCOMPARE(file.readAll(), garbage);
    }
};

// The store needs no window, so the tests also run on a machine without a display.
QTEST_GUILESS_MAIN(DocumentStoreTest)
#include "tst_document_store.moc"
