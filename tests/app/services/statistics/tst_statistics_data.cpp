/*
 * Checks the figures record StatisticsData and the inventory slice InventoryStatusData as plain
 * values, with no service or backend. The change tests are table driven: a row carries a change
 * function and a setter, and with() uses the setter to build a current and a previous record that
 * differ in one figure. The remaining tests pin down what an empty record holds, how a share is
 * worked out, when two records count as equal and what copyWith keeps. The tests share no state,
 * so they can run in any order.
 */
#include <QtTest>
#include <functional>

#include "services/statistics/statistics_data.h"

using namespace std::chrono_literals;
using Fields = StatisticsData::Fields;
using Change = StatisticsData::Change;
using ChangeOf = std::function<Change(const StatisticsData&, const std::optional<StatisticsData>&)>;
using SetFigure = std::function<void(Fields&, double)>;

namespace {

// A record with one figure set.
StatisticsData with(const SetFigure& set, double value) {
    Fields fields;
    set(fields, value);
    // The other figures stay as an empty record has them, so a change function that read the wrong
    // figure would find 0 there and return no change, and its row would fail.
    return StatisticsData::empty(fields);
}

// Turns fractional minutes into microseconds, so a row can hold seconds too: 10.9 becomes
// 654,000,000 µs, that is 10 min 54 s. The cast to qint64 drops what is left below one
// microsecond.
SetFigure minutes() {
    return [](Fields& f, double v) { f.avgDeliveryTime = std::chrono::microseconds(qint64(v * 60e6)); };
}

}  // namespace

// QTest moves column values around through Qt's meta-type system, so both function types are
// declared to it. The macro specialises a Qt template and therefore has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(ChangeOf)
Q_DECLARE_METATYPE(SetFigure)

class StatisticsDataTest : public QObject {
    Q_OBJECT

private slots:
    void emptyHasNoFigures() {
        const StatisticsData record = StatisticsData::empty();
        // Counts are cast to double so that one list can hold them beside the money figures.
        const QList<double> numbers{record.totalSales(),
                                    record.totalCost(),
                                    record.vatTotal(),
                                    record.netProfit(),
                                    double(record.clientsCount()),
                                    record.stockValue(),
                                    double(record.expiringProductsCount()),
                                    double(record.expiredProductsCount()),
                                    double(record.expiringRequestsCount()),
                                    double(record.expiredRequestsCount()),
                                    double(record.allValidRequestsCount()),
                                    double(record.productsCount()),
                                    double(record.totalOrders()),
                                    double(record.activeOrders()),
                                    double(record.cancelledOrders())};
        QCOMPARE(numbers, QList<double>(numbers.size(), 0.0));
        QCOMPARE(record.avgDeliveryTime(), 0us);
        // An empty record has a rate of 0.0, which is not the same as having no rate: the optional
        // is filled.
        QCOMPARE(record.turnoverRate(), std::optional<double>(0.0));
        QVERIFY(record.salesTrend().isEmpty());
        QVERIFY(record.inventoryStatus().isEmpty());
        QVERIFY(record.recentActivity().storeId.isEmpty());
    }

    // Each change function compares its own figure: (c - p) / p, written with
    // two decimals unless whole; nothing when p is 0 or absent.
    void changes_data() {
        QTest::addColumn<ChangeOf>("change");
        QTest::addColumn<SetFigure>("set");
        QTest::addColumn<double>("previous");
        QTest::addColumn<double>("current");
        // A string literal streamed into a row is stored as a QString, so the column has that type
        // and not const char*.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");

        const ChangeOf orders = &StatisticsData::totalOrdersChange;
        const SetFigure setOrders = [](Fields& f, double v) { f.totalOrders = qint64(v); };
        // (5 - 4) / 4 = 0.25. The text is the same ratio times 100, and being whole it has no
        // decimals.
        QTest::newRow("orders 4 to 5") << orders << setOrders << 4.0 << 5.0 << "25 %" << 0.25;
        QTest::newRow("orders 2 to 1") << orders << setOrders << 2.0 << 1.0 << "-50 %" << -0.5;
        QTest::newRow("orders 3 to 4") << orders << setOrders << 3.0 << 4.0 << "33.33 %" << 1.0 / 3;
        QTest::newRow("orders 0 to 0") << orders << setOrders << 0.0 << 0.0 << "" << 0.0;
        // With 0 before, the ratio would divide by zero, so a rise from 0 to 7 reads the same as
        // no change at all: empty text and 0.0. An unchanged non-zero figure differs, giving "0
        // %".
        QTest::newRow("orders 0 to 7") << orders << setOrders << 0.0 << 7.0 << "" << 0.0;
        QTest::newRow("same orders") << orders << setOrders << 7.0 << 7.0 << "0 %" << 0.0;

        // The ChangeOf and SetFigure wrappers are needed here: a fetched value must have exactly
        // the type of its column, and a bare member pointer or lambda has a type of its own.
        QTest::newRow("sales") << ChangeOf(&StatisticsData::salesChange)
                               << SetFigure([](Fields& f, double v) { f.totalSales = v; }) << 200.0 << 250.0
                               << "25 %" << 0.25;
        QTest::newRow("sales from 0")
            << ChangeOf(&StatisticsData::salesChange)
            << SetFigure([](Fields& f, double v) { f.totalSales = v; }) << 0.0 << 90.0 << "" << 0.0;
        QTest::newRow("net profit") << ChangeOf(&StatisticsData::netProfitChange)
                                    << SetFigure([](Fields& f, double v) { f.netProfit = v; }) << 80.0
                                    << 100.0 << "25 %" << 0.25;
        // The divisor keeps its sign: (50 - -100) / -100 = -1.5, so a climb out of a loss is
        // expected as a negative change.
        QTest::newRow("net profit loss")
            << ChangeOf(&StatisticsData::netProfitChange)
            << SetFigure([](Fields& f, double v) { f.netProfit = v; }) << -100.0 << 50.0 << "-150 %" << -1.5;
        // 12.5 is not whole, so it gets both decimals and reads "12.50 %", with its trailing zero.
        QTest::newRow("clients") << ChangeOf(&StatisticsData::clientsChange)
                                 << SetFigure([](Fields& f, double v) { f.clientsCount = qint64(v); }) << 8.0
                                 << 9.0 << "12.50 %" << 0.125;
        QTest::newRow("stock") << ChangeOf(&StatisticsData::stockChange)
                               << SetFigure([](Fields& f, double v) { f.stockValue = v; }) << 1000.0 << 750.0
                               << "-25 %" << -0.25;
        QTest::newRow("active") << ChangeOf(&StatisticsData::activeOrdersChange)
                                << SetFigure([](Fields& f, double v) { f.activeOrders = qint64(v); }) << 4.0
                                << 6.0 << "50 %" << 0.5;
        QTest::newRow("cancelled") << ChangeOf(&StatisticsData::cancelledOrdersChange)
                                   << SetFigure([](Fields& f, double v) { f.cancelledOrders = qint64(v); })
                                   << 3.0 << 1.0 << "-66.67 %" << -2.0 / 3;

        // Average delivery compares whole minutes.
        const ChangeOf delivery = &StatisticsData::avgDeliveryTimeChange;
        QTest::newRow("delivery 90 to 45 min") << delivery << minutes() << 90.0 << 45.0 << "-50 %" << -0.5;
        // 59 seconds cut down to 0 whole minutes, so this row follows the rule for a previous
        // figure of 0.
        QTest::newRow("delivery 59 s before") << delivery << minutes() << 59.0 / 60 << 45.0 << "" << 0.0;
        // 10.9 and 15.5 are cut to 10 and 15 before dividing: (15 - 10) / 10 = 0.5. Uncut, the
        // ratio would be about 0.42.
        QTest::newRow("delivery seconds cut") << delivery << minutes() << 10.9 << 15.5 << "50 %" << 0.5;
    }
    void changes() {
        QFETCH(ChangeOf, change);
        QFETCH(SetFigure, set);
        QFETCH(double, previous);
        QFETCH(double, current);
        QFETCH(QString, text);
        QFETCH(double, value);

        // The current record comes first, as the object the member function is called on, and the
        // previous one second. Swapped, 4 to 5 orders would give (4 - 5) / 5 = -0.2 instead of
        // 0.25.
        const Change pair = change(with(set, current), with(set, previous));
        // A null and an empty QString compare equal, so rows expecting "" accept either.
        QCOMPARE(pair.first, text);
        QCOMPARE(pair.second, value);
        // Without a previous record there is nothing to compare with.
        QCOMPARE(change(with(set, current), std::nullopt), Change(QString(), 0.0));
    }

    void inventoryShares_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("share");
        // The qint64 casts match the column type; a plain int would not be accepted when the test
        // fetches it.
        QTest::newRow("3 of 12") << qint64(3) << qint64(12) << 0.25;
        QTest::newRow("2 of 12") << qint64(2) << qint64(12) << 1.0 / 6;
        QTest::newRow("7 of 12") << qint64(7) << qint64(12) << 7.0 / 12;
        QTest::newRow("all") << qint64(12) << qint64(12) << 1.0;
        // An empty breakdown draws no slice.
        QTest::newRow("0 of 0") << qint64(0) << qint64(0) << 0.0;
        // A count above a total of 0 must also give 0.0, where a bare floating-point division
        // would give infinity.
        QTest::newRow("3 of 0") << qint64(3) << qint64(0) << 0.0;
    }
    void inventoryShares() {
        QFETCH(qint64, count);
        QFETCH(qint64, total);
        QFETCH(double, share);
        const InventoryStatusData slice =
            InventoryStatusData::calculate(count, ExpirationStatus::expired, total);
        // QCOMPARE allows doubles a tiny relative difference, which suits shares such as 2 / 12
        // that binary cannot hold exactly. An expected 0.0 must still be met exactly.
        QCOMPARE(slice.share, share);
        QCOMPARE(slice.count, count);
        QCOMPARE(slice.status, ExpirationStatus::expired);
    }

    // A copy keeps the lists it does not replace, so it stays equal; records
    // are otherwise equal only through the same lists.
    void equalityFollowsFiguresAndListIdentity() {
        // Designated initialisers must follow the order in which Fields declares its members, or
        // the code does not compile.
        const StatisticsData record = StatisticsData::empty(
            {.totalSales = 100, .totalOrders = 2, .salesTrend = {SalesData{.sales = 100, .profit = 100}}});
        const StatisticsData copy = record.copyWith({});
        QCOMPARE(copy, record);
        // Equal records must hash alike, or a QHash or QSet could miss a key it holds.
        QCOMPARE(qHash(copy), qHash(record));
        // Comparing addresses shows that the copy refers to the very same list, not to one with
        // equal contents.
        QVERIFY(&copy.salesTrend() == &record.salesTrend());

        QVERIFY(record.copyWith({.totalOrders = 3}) != record);
        // Passing an empty optional is not the same as leaving the field out: it replaces the rate
        // of 0.0 with no rate, whereas copyWith({}) keeps it.
        QVERIFY(record.copyWith({.turnoverRate = std::optional<double>()}) != record);
        // The same points in a new list are another list.
        QVERIFY(record.copyWith({.salesTrend = record.salesTrend()}) != record);
        // Both records hold the same figures, yet each has lists of its own. A test therefore
        // cannot check for emptiness by comparing with a fresh empty record.
        QVERIFY(StatisticsData::empty() != StatisticsData::empty());
    }

    // The service lays inventory figures over a period record this way.
    void copyWithReplacesOnlyWhatIsGiven() {
        const RecentActivity activity{
            "s1", {engine::DateTime::local(2025, 6, 1), engine::DateTime::local(2025, 6, 8)}};
        const StatisticsData period = StatisticsData::empty({.totalSales = 500,
                                                             .totalCost = 300,
                                                             .netProfit = 200,
                                                             .clientsCount = 1,
                                                             .recentActivity = activity});
        // clientsCount is set on both sides and shows that the given value wins: 1 becomes 9.
        // Sales, profit and activity are not given here, so they must come through from the period
        // record.
        const StatisticsData combined = period.copyWith(
            {.clientsCount = 9,
             .stockValue = 1000,
             .productsCount = 12,
             .turnoverRate = std::optional<double>(3.6),
             .inventoryStatus = QList{InventoryStatusData::calculate(3, ExpirationStatus::expired, 12)}});
        QCOMPARE(combined.totalSales(), 500.0);
        QCOMPARE(combined.netProfit(), 200.0);
        QCOMPARE(combined.clientsCount(), qint64(9));
        QCOMPARE(combined.stockValue(), 1000.0);
        QCOMPARE(combined.productsCount(), qint64(12));
        QCOMPARE(combined.turnoverRate(), std::optional<double>(3.6));
        QCOMPARE(combined.inventoryStatus().size(), 1);
        QCOMPARE(combined.recentActivity(), activity);
        // The original is untouched.
        QCOMPARE(period.clientsCount(), qint64(1));
        QVERIFY(period.inventoryStatus().isEmpty());
    }
};

// The guiless main starts a core application, so the test needs no display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(StatisticsDataTest)
#include "tst_statistics_data.moc"
