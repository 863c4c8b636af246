/*
 * Checks the totals, counts and averages that a document store computes, by running each query of
 * a table against two stores holding the same documents, one with declared indexes and one
 * without. Small builder functions assemble the queries, and the result rows are turned into one
 * line of text that also shows each value's type, so an integer 10 and a double 10 do not compare
 * equal. The documents are written once before the other tests, which rely on them staying
 * unchanged. The remaining tests cover refused queries, a sum that overflows, and an order and
 * limit that must have no effect on the figures.
 */
#include <QtTest>

#include "tests/backend/writes.h"

#include "engine/database/aggregate.h"
#include "tests/backend/store_under_test.h"

using backend::DocumentStore;
using engine::Timestamp;
using engine::db::AggregateFigure;
using engine::db::AggregateQuery;
using engine::db::Filter;
using engine::db::FilterOp;
using engine::db::Query;
using engine::db::TimeBuckets;
using Kind = engine::db::AggregateFigure::Kind;
using testing::set;

namespace {

const QString kRequests = QStringLiteral("stores/s1/requests");

// An instant given as the wall-clock time of Paris, whose clocks go forward
// on 29 March 2026 and back on 25 October 2026.
Timestamp paris(const QString& local) {
    // The text must be laid out as "2026-03-28T10:00:00": ten characters of date, one separator
    // that is skipped, then the time.
    const QDateTime inParis(QDate::fromString(local.left(10), Qt::ISODate),
                            QTime::fromString(local.mid(11), Qt::ISODate), QTimeZone("Europe/Paris"));
    // Qt gives milliseconds and the store's timestamps take microseconds, hence the factor of
    // 1000.
    return Timestamp::fromMicrosecondsSinceEpoch(inParis.toMSecsSinceEpoch() * 1000);
}

QVariant at(const QString& local) {
    return QVariant::fromValue(paris(local));
}

// Midnight of each day from the first, in Paris.
QList<Timestamp> parisMidnights(const QString& firstDay, int days) {
    // There is one more boundary than days, since a bucket lies between two neighbours: 4 days
    // from 28 March give five midnights, the last on 1 April.
    QList<Timestamp> boundaries;
    const QDate first = QDate::fromString(firstDay, Qt::ISODate);
    // The step is a calendar day, not 24 hours, so the boundaries stay on midnight across a clock
    // change.
    for (int i = 0; i <= days; ++i)
        boundaries << paris(first.addDays(i).toString(Qt::ISODate) + QStringLiteral("T00:00:00"));
    return boundaries;
}

AggregateFigure count() {
    // With no field the figure counts documents; a Count given a field counts only the documents
    // where that field is a number.
    return {Kind::Count, {}};
}
AggregateFigure sum(const QString& field) {
    return {Kind::Sum, field};
}
AggregateFigure average(const QString& field) {
    return {Kind::Average, field};
}
AggregateFigure inCents(const QString& field) {
    // The third member is the number of decimals kept in the integer result: with 2, a total of
    // 2.25 adds 225.
    return {Kind::MinorUnitSum, field, 2};
}
// A figure of the time from creation to delivery.
AggregateFigure deliveries(Kind kind) {
    // The fourth member names the start of the span and the second its end. The result is in
    // microseconds, so r1's two hours give 7200000000.
    return {kind, "doneDate", 2, "createdAt"};
}

// The figure without the documents of those statuses.
AggregateFigure skipping(AggregateFigure figure, QStringList statuses) {
    // The skip belongs to this figure alone; other figures of the same query still see the
    // documents it leaves out.
    figure.skipField = "status";
    figure.skipAmong = std::move(statuses);
    return figure;
}

AggregateQuery over(QList<Filter> filters, QList<AggregateFigure> figures,
                    std::optional<TimeBuckets> buckets = std::nullopt) {
    // The query is fixed to kRequests and has no order, limit or cursor. Cases on another
    // collection build their AggregateQuery in full.
    return {Query{kRequests, std::move(filters), {}, {}, {}, {}}, std::move(figures), std::move(buckets)};
}

Filter statusIs(const QString& status) {
    return {"status", FilterOp::Equal, status};
}

// Rows as "2 10 | 1 2.25d | 0 -": integers bare, doubles with a "d", no value as "-".
QString described(const QList<QVariantList>& rows) {
    // Values are parted by spaces and rows by bars, one row per bucket. A value of an unexpected
    // type appears as "?" with its type name, so it fails the comparison visibly. Seventeen
    // significant digits are enough to tell any two doubles apart, which is why rounding in a
    // double sum shows up as 12.300000000000001d.
    QStringList shown;
    for (const QVariantList& row : rows) {
        QStringList values;
        for (const QVariant& value : row) {
            if (!value.isValid())
                values << "-";
            else if (value.typeId() == QMetaType::LongLong)
                values << QString::number(value.toLongLong());
            else if (value.typeId() == QMetaType::Double)
                values << QString::number(value.toDouble(), 'g', 17) + "d";
            else
                values << QStringLiteral("?%1").arg(value.typeName());
        }
        shown << values.join(' ');
    }
    return shown.join(" | ");
}

}  // namespace

// Lets a query be a column of a QtTest data table. The macro has to stay outside any namespace
// because it specialises a Qt template.
Q_DECLARE_METATYPE(AggregateQuery)

// Figures computed by the store over a small set of requests whose fields
// differ where it matters: integers, decimals, texts, nulls, booleans and
// missing fields, and times on both sides of the daylight-saving changes.
class AggregatesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The same documents twice: the requests' declared indexes serve some
    // aggregates in the first, none in the second.
    std::unique_ptr<DocumentStore> indexed_;
    // Both stores are declared after dir_, so they are destroyed before the temporary directory is
    // removed.
    std::unique_ptr<DocumentStore> plain_;

private slots:
    // QtTest runs this once before the other tests. Later writes go to another collection, so the
    // expected figures hold in whatever order the tests run.
    void initTestCase() {
        indexed_ = testing::openStore(testing::newStorePlace(dir_, "indexed.sqlite"));
        plain_ = testing::openStore(testing::newStorePlace(dir_, "plain.sqlite"), {});
        // Changing a document here changes many expected rows. Only r1, r2, r3 and r8 have a
        // numeric total: 10, 2.25, 2.5 and 3, which add up to 17.75 and average 4.4375.
        const engine::db::Batch batch{
            set(kRequests + "/r1", {{"status", "done"},
                                    {"total", 10},
                                    {"units", qlonglong(9007199254740993)},  // 2^53 + 1: no double holds it
                                    {"paid", QVariantMap{{"amount", 4}}},
                                    {"createdAt", at("2026-03-28T10:00:00")},
                                    {"doneDate", at("2026-03-28T12:00:00")}}),
            set(kRequests + "/r2", {{"status", "done"},
                                    {"total", 2.25},
                                    {"units", 2},
                                    {"createdAt", at("2026-03-29T23:30:00")},
                                    {"doneDate", at("2026-03-30T02:00:00")}}),
            // Still the 29th in UTC, already the 30th in Paris.
            set(kRequests + "/r3",
                {{"status", "pending"}, {"total", 2.5}, {"createdAt", at("2026-03-30T00:30:00")}}),
            set(kRequests + "/r4", {{"status", "done"},
                                    {"total", "12"},
                                    {"createdAt", at("2026-03-30T02:30:00")},
                                    {"doneDate", "2026-03-30T05:00:00"}}),
            set(kRequests + "/r5", {{"status", "done"}, {"createdAt", "2026-03-29"}}),
            set(kRequests + "/r6", {{"status", "pending"},
                                    {"total", QVariant::fromValue(nullptr)},
                                    {"createdAt", at("2026-03-31T00:00:00")}}),
            set(kRequests + "/r7", {{"status", "done"},
                                    {"total", true},
                                    {"paid", QVariantMap{{"amount", 1.5}}},
                                    {"createdAt", at("2026-03-28T12:00:00")}}),
            // Still the 24th in UTC, already the 25th in Paris.
            set(kRequests + "/r8",
                {{"status", "done"}, {"total", 3}, {"createdAt", at("2026-10-25T00:30:00")}}),
            set("stores/s3/requests/a", {{"total", 0.1}}),
            set("stores/s3/requests/b", {{"total", 0.2}}),
            set("stores/s3/requests/c", {{"total", 12}}),
            set("stores/s2/requests/x",
                {{"status", "done"}, {"total", 1000}, {"createdAt", at("2026-03-28T10:00:00")}}),
        };
        indexed_->commit(batch);
        plain_->commit(batch);
    }

    // No store is involved, so a failure here points to paris() or the time zone data rather than
    // to the aggregates.
    void bucketsFollowParisDays() {
        // The days the cases below group by: one of 23 hours and one of 25.
        const QList<Timestamp> spring = parisMidnights("2026-03-29", 1);
        const QList<Timestamp> autumn = parisMidnights("2026-10-25", 1);
        // In microseconds; 64 bits are needed because 25 hours come to 90,000,000,000.
        const qint64 hour = 3'600'000'000;
        QCOMPARE(spring[1].microsecondsSinceEpoch() - spring[0].microsecondsSinceEpoch(), 23 * hour);
        QCOMPARE(autumn[1].microsecondsSinceEpoch() - autumn[0].microsecondsSinceEpoch(), 25 * hour);
    }

    // QtTest pairs this table with figures() through the _data suffix and runs that test once per
    // row.
    void figures_data() {
        QTest::addColumn<AggregateQuery>("aggregate");
        QTest::addColumn<QString>("expected");

        QTest::newRow("count of all") << over({}, {count()}) << "8";
        QTest::newRow("count by status") << over({statusIs("done")}, {count()}) << "6";
        // The document in s2 has the status and creation time of r1 but a total of 1000, so any
        // leak between the stores' collections would change the figures.
        QTest::newRow("another store's requests are not counted")
            << AggregateQuery{Query{"stores/s2/requests", {}, {}, {}, {}, {}}, {count(), sum("total")}, {}}
            << "1 1000";
        // r1 and r2 give 9007199254740993 + 2. Passing through a double would lose the last digit
        // of the first number.
        QTest::newRow("integer sum is exact beyond a double's precision")
            << over({}, {sum("units")}) << "9007199254740995";
        // The time limit leaves r1 alone, since r7 was created at 12:00. The missing "d" in the
        // result proves the sum stayed an integer.
        QTest::newRow("integers only: an integer sum")
            << over({statusIs("done"), {"createdAt", FilterOp::Less, at("2026-03-28T11:00:00")}},
                    {sum("total")})
            << "10";
        QTest::newRow("a decimal makes the sum decimal; texts, booleans and missing skipped")
            << over({statusIs("done")}, {sum("total")}) << "15.25d";
        // r2 and r4 match. r4 is counted although its text total adds nothing to the sum; r5 has a
        // text as its date and drops out.
        QTest::newRow("time range: a text date is not in it")
            << over({statusIs("done"),
                     {"createdAt", FilterOp::GreaterOrEqual, at("2026-03-29T00:00:00")},
                     {"createdAt", FilterOp::Less, at("2026-04-01T00:00:00")}},
                    {count(), sum("total")})
            << "2 2.25d";
        // A sum over no numbers is the integer 0, whereas an average over no numbers has no value.
        QTest::newRow("timestamps are not numbers") << over({}, {sum("createdAt")}) << "0";
        // r1, r2 and r8 give 1000 + 225 + 300.
        QTest::newRow("money in cents: integers and decimals, others skipped")
            << over({statusIs("done")}, {inCents("total")}) << "1525";
        // The plain sum of 0.1, 0.2 and 12 carries binary rounding, while in cents 10 + 20 + 1200
        // is exact.
        QTest::newRow("money adds up in decimal")
            << AggregateQuery{Query{"stores/s3/requests", {}, {}, {}, {}, {}},
                              {sum("total"), inCents("total")},
                              {}}
            << "12.300000000000001d 1230";
        QTest::newRow("money of nothing") << over({statusIs("lost")}, {inCents("total")}) << "0";
        QTest::newRow("average of the numbers only") << over({}, {average("total")}) << "4.4375d";
        QTest::newRow("nested field")
            << over({}, {sum("paid.amount"), average("paid.amount")}) << "5.5d 2.75d";
        // r6 was created exactly at the lower bound, so this also relies on GreaterOrEqual
        // including it.
        QTest::newRow("only a null: nothing summed or averaged")
            << over({statusIs("pending"), {"createdAt", FilterOp::GreaterOrEqual, at("2026-03-31T00:00:00")}},
                    {count(), sum("total"), average("total")})
            << "1 0 -";
        // r1 took 2 hours and r2 two and a half, 16.2 billion microseconds together. r4 is left
        // out because its doneDate is a text.
        QTest::newRow("delivery times: only where both dates are timestamps")
            << over({}, {deliveries(Kind::Count), deliveries(Kind::Sum), deliveries(Kind::Average)})
            << "2 16200000000 8100000000d";
        QTest::newRow("a count of a field counts its numbers")
            << over({}, {AggregateFigure{Kind::Count, "total"}}) << "4";
        // The fifth member lists the texts to count. On 30 March r3 is pending and r4 done, which
        // gives 2 1 1.
        QTest::newRow("counts of statuses among others, by day")
            << over({},
                    {count(), AggregateFigure{Kind::Count, "status", 2, {}, {"pending", "lost"}},
                     AggregateFigure{Kind::Count, "status", 2, {}, {"done"}}},
                    TimeBuckets{"createdAt", parisMidnights("2026-03-28", 4)})
            << "2 0 2 | 1 0 1 | 2 1 1 | 1 1 0";
        // The bucket follows createdAt, not the delivery: r2 was delivered on the 30th but counts
        // on the 29th.
        QTest::newRow("delivery times by day")
            << over({}, {deliveries(Kind::Count), deliveries(Kind::Sum)},
                    TimeBuckets{"createdAt", parisMidnights("2026-03-28", 2)})
            << "1 7200000000 | 1 9000000000";
        // Without the done documents only r3 and r6 remain, and r6 has a null total, so sum and
        // average are both 2.5. The last figure is 0 because r1 and r2, the only ones with a
        // delivery time, are done.
        QTest::newRow("figures leave out the statuses they skip")
            << over({}, {skipping(count(), {"pending"}), skipping(inCents("total"), {"pending", "lost"}),
                         skipping(sum("total"), {"done"}), skipping(average("total"), {"done"}),
                         skipping(AggregateFigure{Kind::Count, "status", 2, {}, {"pending", "done"}},
                                  {"pending"}),
                         skipping(deliveries(Kind::Count), {"done"})})
            << "6 1525 2.5d 2.5d 6 0";
        // The documents of s3 have no status at all, and a skip drops only those whose status is
        // in its list.
        QTest::newRow("a document without the text is kept")
            << AggregateQuery{Query{"stores/s3/requests", {}, {}, {}, {}, {}},
                              {skipping(count(), {"done"}), skipping(inCents("total"), {"done"})},
                              {}}
            << "3 1230";
        // On 30 March the count keeps both documents, yet the cents are 0: r3 is skipped as
        // pending and r4's total is a text.
        QTest::newRow("skipped by day") << over({}, {count(), skipping(inCents("total"), {"pending"})},
                                                TimeBuckets{"createdAt", parisMidnights("2026-03-28", 4)})
                                        << "2 1000 | 1 225 | 2 0 | 1 0";
        QTest::newRow("no document") << over({statusIs("lost")}, {count(), sum("total"), average("total")})
                                     << "0 0 -";

        // A bucket includes its start and excludes its end, so r6, created at midnight on the
        // 31st, falls in the fourth row. r5 with its text date and r8 in October fall in none. The
        // type of a sum is settled per bucket: 10 stays an integer beside 2.25d.
        QTest::newRow("spring days, one of 23 hours")
            << over({}, {count(), sum("total")}, TimeBuckets{"createdAt", parisMidnights("2026-03-28", 4)})
            << "2 10 | 1 2.25d | 2 2.5d | 1 0";
        // The last day has no done document but still yields a row of zeros, so rows can be
        // matched to buckets by position.
        QTest::newRow("spring days of one status, on its index")
            << over({statusIs("done")}, {count(), sum("total")},
                    TimeBuckets{"createdAt", parisMidnights("2026-03-28", 4)})
            << "2 10 | 1 2.25d | 1 0 | 0 0";
        // r8 was created at 22:30 UTC on the 24th; days cut in UTC would put it in the first row.
        // An average is a double even over the single integer 3.
        QTest::newRow("autumn days, one of 25 hours")
            << over({statusIs("done")}, {count(), average("total")},
                    TimeBuckets{"createdAt", parisMidnights("2026-10-24", 2)})
            << "0 - | 1 3d";
        // Buckets need not be days. r2 at 23:30, r3 at 00:30 and r4 at 02:30 fill the first,
        // second and fourth hours.
        QTest::newRow("hours of a spring night")
            << over({}, {count()},
                    TimeBuckets{"createdAt",
                                {paris("2026-03-29T23:00:00"), paris("2026-03-30T00:00:00"),
                                 paris("2026-03-30T01:00:00"), paris("2026-03-30T02:00:00"),
                                 paris("2026-03-30T03:00:00")}})
            << "1 | 1 | 0 | 1";
        QTest::newRow("buckets with nothing in them")
            << over({}, {count(), sum("total"), average("total")},
                    TimeBuckets{"createdAt", parisMidnights("2025-01-01", 2)})
            << "0 0 - | 0 0 -";
    }

    // The same expected text is checked against both stores, so an index may change how a figure
    // is computed but not its value or type.
    void figures() {
        QFETCH(AggregateQuery, aggregate);
        QFETCH(QString, expected);
        QCOMPARE(described(indexed_->aggregate(aggregate).rows), expected);
        QCOMPARE(described(plain_->aggregate(aggregate).rows), expected);
    }

    // Each row departs from a valid query in one respect, so that the refusal can be put down to
    // it.
    void refused_data() {
        QTest::addColumn<AggregateQuery>("aggregate");
        QTest::newRow("no figure") << over({}, {});
        QTest::newRow("a sum of the id") << over({}, {sum("__name__")});
        QTest::newRow("a bad field path") << over({}, {average("total..x")});
        QTest::newRow("minor units of ten decimals")
            << over({}, {AggregateFigure{Kind::MinorUnitSum, "total", 10}});
        QTest::newRow("minor units of a span")
            << over({}, {AggregateFigure{Kind::MinorUnitSum, "doneDate", 2, "createdAt"}});
        QTest::newRow("a span from the id")
            << over({}, {AggregateFigure{Kind::Sum, "doneDate", 2, "__name__"}});
        // A list of texts is accepted with Count, as the figures table shows, but not with Sum.
        QTest::newRow("texts among for a sum")
            << over({}, {AggregateFigure{Kind::Sum, "status", 2, {}, {"done"}}});
        QTest::newRow("skipping by the id")
            << over({}, {AggregateFigure{Kind::Count, {}, 2, {}, {}, "__name__", {"r1"}}});
        // A bucket needs a start and an end, so two boundaries are the minimum; the next two rows
        // require them to be strictly increasing.
        QTest::newRow("one boundary")
            << over({}, {count()}, TimeBuckets{"createdAt", {paris("2026-03-28T00:00:00")}});
        QTest::newRow("boundaries out of order")
            << over({}, {count()},
                    TimeBuckets{"createdAt", {paris("2026-03-29T00:00:00"), paris("2026-03-28T00:00:00")}});
        QTest::newRow("a bucket of nothing")
            << over({}, {count()},
                    TimeBuckets{"createdAt", {paris("2026-03-28T00:00:00"), paris("2026-03-28T00:00:00")}});
        // The order is set to go with the cursor's single value. An order alone is accepted, as
        // orderAndLimitDoNotApply shows, so the cursor is what gets refused.
        AggregateQuery withCursor = over({}, {count()});
        withCursor.query.orderBy = {{"createdAt", false}};
        withCursor.query.start = engine::db::Cursor{{at("2026-03-28T00:00:00")}, true};
        QTest::newRow("a cursor") << withCursor;
    }

    void refused() {
        QFETCH(AggregateQuery, aggregate);
        QCOMPARE(testing::errorCodeOf([&] { indexed_->aggregate(aggregate); }), QString("invalid-argument"));
    }

    // No sum is made up when the exact one does not fit in 64 bits.
    void anIntegerSumBeyond64BitsFails() {
        const QString products = QStringLiteral("stores/s1/products");
        // One below the largest 64-bit integer: adding 2 goes one past the limit, and adding 1
        // lands exactly on it.
        const qlonglong large = std::numeric_limits<qlonglong>::max() - 1;
        plain_->commit({set(products + "/p1", {{"stock", large}}), set(products + "/p2", {{"stock", 2}})});
        const AggregateQuery stock{Query{products, {}, {}, {}, {}, {}}, {sum("stock")}, {}};
        // The query itself is valid, so the failure is reported as "internal" rather than
        // "invalid-argument".
        QCOMPARE(testing::errorCodeOf([&] { plain_->aggregate(stock); }), QString("internal"));
        // Lowering p2 from 2 to 1 makes the sum fit, which shows that the largest value itself is
        // still returned exactly.
        plain_->commit({set(products + "/p2", {{"stock", 1}})});
        QCOMPARE(described(plain_->aggregate(stock).rows),
                 QString::number(std::numeric_limits<qlonglong>::max()));
    }

    // A limit applied before counting would give 2. All eight are counted, including r5, which
    // lacks the total field used for the order.
    void orderAndLimitDoNotApply() {
        AggregateQuery aggregate = over({}, {count()});
        aggregate.query.orderBy = {{"total", true}};
        aggregate.query.limit = 2;
        QCOMPARE(described(indexed_->aggregate(aggregate).rows), "8");
    }
};

// Provides a main function without a GUI. The moc output is included below because a class with
// Q_OBJECT is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(AggregatesTest)
#include "tst_aggregates.moc"
