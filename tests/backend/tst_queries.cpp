/*
 * Fills a document store once with six clients and a namesake in another store, then only reads
 * from it, so the rows can run in any order. Filters, orders, limits and cursors are each checked
 * by the exact list of ids that comes back, in order. The documents differ on purpose in the type
 * of age, the case of names and a null city. Queries that break a rule must fail with the
 * invalid-argument code.
 */
#include <QtTest>

#include "backend/value_codec.h"
#include "engine/database/database_error.h"
#include "engine/values/timestamp.h"
#include "tests/backend/store_under_test.h"

using backend::DocumentStore;
using engine::db::Cursor;
using engine::db::Filter;
using engine::db::FilterOp;
using engine::db::OrderBy;
using engine::db::Query;

namespace {

const QString kClients = QStringLiteral("stores/s1/clients");

// A valid QVariant that holds a null, used as a field's stored value. An empty QVariant() would be
// no value at all.
QVariant null() {
    return QVariant::fromValue(nullptr);
}

// Leaves both cursors unset; tests that need them assign start and end afterwards.
Query clients(QList<Filter> filters = {}, QList<OrderBy> orders = {}, std::optional<int> limit = {}) {
    return Query{kClients, std::move(filters), std::move(orders), limit, std::nullopt, std::nullopt};
}

}  // namespace

// Qt Test keeps the columns of a data table as QVariants, so these types must be known to Qt's
// type system.
Q_DECLARE_METATYPE(Query)
Q_DECLARE_METATYPE(std::optional<Cursor>)

// Queries on a small collection whose documents differ where the rules bite.
class QueriesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Declared after dir_, so the store is destroyed before the directory holding its file is
    // removed.
    std::unique_ptr<DocumentStore> store_;

    // Keeps the order in which the store returns documents, so comparing two lists checks the
    // sorting too.
    QStringList ids(const Query& query) {
        QStringList result;
        for (const auto& document : store_->query(query)) result << document.id;
        return result;
    }

    // Returns an empty string when the query succeeds, which then fails the comparison with the
    // expected code.
    QString failureOf(const Query& query) {
        try {
            store_->query(query);
        } catch (const engine::db::DatabaseError& error) {
            return error.codeName();
        }
        return {};
    }

private slots:
    void initTestCase() {
        store_ = testing::openStore(testing::newStorePlace(dir_, "db.sqlite"));
        using W = engine::db::Write;
        auto set = [](const QString& id, const QVariantMap& data) {
            return W{engine::db::WriteKind::Set, kClients + '/' + id, data};
        };
        store_->commit({
            set("c1", {{"name", "amel"},
                       {"age", qlonglong(30)},
                       {"tags", QVariantList{"vip", "oran"}},
                       {"city", "Oran"}}),
            set("c2",
                {{"name", "Béatrice"}, {"age", 25.5}, {"tags", QVariantList{"oran"}}, {"city", null()}}),
            set("c3", {{"name", "Zineb"}, {"age", "forty"}, {"city", "Alger"}}),
            set("c4", {{"name", "amine"}, {"age", qlonglong(41)}, {"city", "Oran"}}),
            set("c5", {{"name", "Amel"}, {"city", "Blida"}}),  // no age
            set("c6", {{"name", "amelia"}, {"age", 30.0}, {"city", "Oran"}}),
        });
        // Same id as a client of the first store. If a query looked beyond its own collection, c1
        // would turn up twice.
        store_->commit({W{engine::db::WriteKind::Set, "stores/s2/clients/c1", {{"name", "other store"}}}});
    }

    void filtersAndOrders_data() {
        QTest::addColumn<Query>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no order: by id") << clients() << QStringList{"c1", "c2", "c3", "c4", "c5", "c6"};
        QTest::newRow("equal matches 30 and 30.0")
            << clients({{"age", FilterOp::Equal, qlonglong(30)}}) << QStringList{"c1", "c6"};
        // Capitals come before small letters in UTF-8, so Amel, Béatrice and Zineb precede amel,
        // amelia and amine.
        QTest::newRow("strings compare as UTF-8 bytes")
            << clients({}, {{"name"}}) << QStringList{"c5", "c2", "c3", "c1", "c6", "c4"};
        QTest::newRow("missing order field left out, null first")
            << clients({}, {{"city"}}) << QStringList{"c2", "c3", "c5", "c1", "c4", "c6"};
        // The text "forty" ranks above every number, then come 41, the two 30s and 25.5. c5 has no
        // age and is left out.
        QTest::newRow("descending, ties by id descending")
            << clients({}, {{"age", true}}) << QStringList{"c3", "c4", "c6", "c1", "c2"};
        // c3 is excluded although its text sorts above numbers. The result follows age, then id;
        // by id alone c4 would come before c6.
        QTest::newRow("range stays within numbers")
            << clients({{"age", FilterOp::GreaterOrEqual, qlonglong(30)}}) << QStringList{"c1", "c6", "c4"};
        QTest::newRow("less than a number") << clients({{"age", FilterOp::Less, 30.0}}) << QStringList{"c2"};
        // The null city of c2 counts as a value other than Oran, so c2 is returned.
        QTest::newRow("not equal needs the field")
            << clients({{"city", FilterOp::NotEqual, "Oran"}}) << QStringList{"c2", "c3", "c5"};
        QTest::newRow("in") << clients({{"city", FilterOp::In, QVariantList{"Alger", "Blida"}}})
                            << QStringList{"c3", "c5"};
        QTest::newRow("array contains")
            << clients({{"tags", FilterOp::ArrayContains, "oran"}}) << QStringList{"c1", "c2"};
        // A bare id and a full path are both accepted, and an id that does not exist simply
        // matches nothing.
        QTest::newRow("document ids")
            << clients({{"__name__", FilterOp::In, QVariantList{"c4", "stores/s1/clients/c2", "nope"}}})
            << QStringList{"c2", "c4"};
        // c1 and c6 tie at age 30, and the descending name puts amelia before amel; c4 follows
        // with 41.
        QTest::newRow("two orders") << clients({{"city", FilterOp::Equal, "Oran"}}, {{"age"}, {"name", true}})
                                    << QStringList{"c6", "c1", "c4"};
        QTest::newRow("limit") << clients({}, {{"name"}}, 2) << QStringList{"c5", "c2"};
    }
    void filtersAndOrders() {
        QFETCH(Query, query);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(query), expected);
        // count() must honour the limit as well: the limit row expects 2, not 6.
        QCOMPARE(store_->count(query),
                 qint64(query.limit ? std::min<qsizetype>(*query.limit, expected.size()) : expected.size()));
    }

    void cursors_data() {
        QTest::addColumn<bool>("descending");
        QTest::addColumn<std::optional<Cursor>>("start");
        QTest::addColumn<std::optional<Cursor>>("end");
        QTest::addColumn<QStringList>("expected");
        using C = std::optional<Cursor>;
        const C none;
        // The cursor's flag says whether the named value itself is included: true keeps amel here,
        // false in the next row skips it.
        QTest::newRow("start at") << false << C(Cursor{{"amel"}, true}) << none
                                  << QStringList{"c1", "c6", "c4"};
        QTest::newRow("start after") << false << C(Cursor{{"amel"}, false}) << none
                                     << QStringList{"c6", "c4"};
        QTest::newRow("end before") << false << none << C(Cursor{{"amine"}, false})
                                    << QStringList{"c5", "c2", "c3", "c1", "c6"};
        // The character appended to the upper bound sorts after ordinary letters, so the range
        // covers everything starting with "ame": amel and amelia, but not amine.
        QTest::newRow("prefix range")
            << false << C(Cursor{{"ame"}, true}) << C(Cursor{{QString("ame") + QChar(0xf8ff)}, true})
            << QStringList{"c1", "c6"};
        // Descending, the names run amine, amelia, amel, Zineb, Béatrice, Amel, so "after amel"
        // means the last three.
        QTest::newRow("descending start after")
            << true << C(Cursor{{"amel"}, false}) << none << QStringList{"c3", "c2", "c5"};
        // One value more than there are orders: the extra one is compared with the id, which
        // settles ties between equal names.
        QTest::newRow("after a value and an id")
            << false << C(Cursor{{"amel", "c1"}, false}) << none << QStringList{"c6", "c4"};
    }
    void cursors() {
        QFETCH(bool, descending);
        QFETCH(std::optional<Cursor>, start);
        QFETCH(std::optional<Cursor>, end);
        QFETCH(QStringList, expected);
        // The single order by name is what gives the first cursor value its meaning.
        Query query = clients({}, {{"name", descending}});
        query.start = start;
        query.end = end;
        QCOMPARE(ids(query), expected);
    }

    void badQueriesAreRefused_data() {
        QTest::addColumn<Query>("query");
        QTest::newRow("empty in") << clients({{"city", FilterOp::In, QVariantList{}}});
        QVariantList many;
        // Counts from 0 to 30, which makes 31 values.
        for (int i = 0; i < 31; ++i) many << i;
        QTest::newRow("31 in values") << clients({{"city", FilterOp::In, many}});
        QTest::newRow("bad field path") << clients({{"a b", FilterOp::Equal, 1}});
        // Two segments name a document, while a query needs a collection, as in the three segments
        // of kClients.
        QTest::newRow("document path") << Query{"stores/s1", {}, {}, {}, {}, {}};
        // With one order a cursor may hold a name and an id, so the third value is one too many.
        // The lambda is called on the spot because clients() takes no cursor.
        QTest::newRow("too many cursor values") << [] {
            Query q = clients({}, {{"name"}});
            q.start = Cursor{{"a", "c1", "extra"}, true};
            return q;
        }();
    }
    void badQueriesAreRefused() {
        QFETCH(Query, query);
        QCOMPARE(failureOf(query), QStringLiteral("invalid-argument"));
    }
};

QTEST_GUILESS_MAIN(QueriesTest)
#include "tst_queries.moc"
