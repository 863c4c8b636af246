/*
 * Compares the statistics service with an independent sum over the same requests. Before the first
 * test, a fixed random sequence produces products and requests, which are written to a temporary
 * backend and also rebuilt from the written JSON into stored_. Each row then asks the service for
 * one date range, takes the first record it emits, and compares it with what pricedFigures adds up
 * from stored_ by calling the pricing methods of each request. The generators draw from one shared
 * random source, so adding, removing or moving a draw changes the data that follows it.
 */
#include <QRandomGenerator>
#include <QtTest>
#include <ctime>
#include <memory>

#include "backend/functions_server.h"
#include "engine/local_settings.h"
#include "extensions/date_time_range_extension.h"
#include "extensions/my_date_time.h"
#include "services/app_model_services.h"
#include "services/statistics/statistics_service.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/stream_recorder.h"
#include "tests/support/temporary_backend.h"
#include "utils/money.h"

using engine::DateTime;
using engine::db::WriteKind;
using namespace std::chrono_literals;

namespace {

// The products, the seeded store and the query have to agree on this id.
const QString kStore = QStringLiteral("s1");
// The generated requests fall within the year before this moment.
const DateTime kEnd = DateTime::local(2026, 3, 30, 18);

// A product of the store with sale tiers, offer tiers (sometimes) and
// purchase lots, in one of two currencies.
std::shared_ptr<Product> generatedProduct(QRandomGenerator& random, int index) {
    auto product = std::make_shared<Product>();
    product->id = QStringLiteral("p%1").arg(index);
    product->storeId = kStore;
    product->name = QStringLiteral("ABC %1 kg").arg(index + 1);
    // Even indexes get DZD and odd ones EUR, so both currencies occur whatever the random draws
    // give.
    product->currency = index % 2 ? QStringLiteral("EUR") : QStringLiteral("DZD");
    // Draws whole hundredths from 1.00 up to just below the limit: most = 5000 gives 1.00 to
    // 4999.99, as the upper bound of bounded() is excluded.
    const auto amount = [&random](int most) { return random.bounded(100, most * 100) / 100.0; };
    // Tiers start at quantities 1, 5 and 12.5, while requests ask for 0.25 to 14.75, so quantities
    // fall below, between and above these steps. The prices are drawn independently, so a larger
    // quantity may well cost more per unit.
    product->prices = {Price{.value = amount(5000), .quantity = 1},
                       Price{.value = amount(4000), .quantity = 5},
                       Price{.value = amount(3000), .quantity = 12.5}};
    if (random.bounded(3) == 0)
        product->offerPrice = {Price{.value = amount(3500), .quantity = 1},
                               Price{.value = amount(2500), .quantity = 10}};
    product->purchasePrices = {Price{.value = amount(2000), .quantity = 40},
                               Price{.value = amount(1500), .quantity = 200}};
    return product;
}

// A request as the request page saves it: priced from its product's tiers
// for its quantity, with a discount, a delivery price and a VAT of its own.
ProductRequest generatedRequest(QRandomGenerator& random, const std::shared_ptr<Product>& product, int index,
                                const DateTimeRange& within) {
    ProductRequest made;
    // Pads the number to four digits, so index 7 becomes r0007.
    made.id = QStringLiteral("r%1").arg(index, 4, 10, QChar('0'));
    made.autherId = QStringLiteral("someone");
    made.clientId = QStringLiteral("c%1").arg(random.bounded(20));
    made.displayName = QStringLiteral("Client %1").arg(made.clientId);
    made.setQuantity(random.bounded(1, 60) / 4.0);  // quarters: 0.25 to 14.75
    made.setProd(product);
    const qint64 span = within.end.difference(within.start).count();
    // bounded(1.0) gives a fraction from 0 up to but excluding 1, so the moment lies at or after
    // the start of the range and does not pass its end.
    made.createdAt = within.start.add(std::chrono::microseconds(qint64(random.bounded(1.0) * double(span))));
    const RequestStatus statuses[] = {RequestStatus::pending, RequestStatus::preparing,
                                      RequestStatus::delivering, RequestStatus::done, RequestStatus::refused};
    made.status = statuses[random.bounded(5)];
    // Only a done request gets a done date, from 1 second to just under 96 hours after its
    // creation. The LL factor makes the product 64 bits wide: 345,599 seconds in microseconds
    // would overflow an int.
    if (made.status == RequestStatus::done)
        made.doneDate = made.createdAt.add(std::chrono::microseconds(
            random.bounded(1, 96 * 3600) * 1'000'000LL + random.bounded(1'000'000)));
    // About one request in four gets a discount, from 0.00 to 49.99; the others have none. The
    // next line gives about one in three a delivery price, from 0.00 to 799.99.
    made.discount = random.bounded(4) == 0 ? random.bounded(0, 5000) / 100.0 : 0.0;
    made.deliveryPrice = random.bounded(3) == 0 ? random.bounded(0, 80000) / 100.0 : 0.0;
    made.vat = QList<double>{0.0, 0.09, 0.19}[random.bounded(3)];
    return made;
}

// What the app's own pricing makes of the stored requests in the range, the
// way the statistics define each figure.
struct PricedFigures {
    // Amounts are summed as Money and turned into double only when compared. Each trend entry
    // holds sales, cost and VAT in that order, which the test relies on when it unpacks them.
    Money sales, cost, vat;
    qint64 orders = 0, active = 0, cancelled = 0, done = 0;
    qint64 deliveryMicroseconds = 0;
    QList<std::array<Money, 3>> trend;
};

// Goes through the requests one by one, so a figure here owes nothing to the service's own adding
// up. The trend has one entry for each point that dates() returns, in the same order, and starts
// at zero.
PricedFigures pricedFigures(const DateTimeRange& range, const QList<ProductRequest>& stored) {
    const QList<DateTime> points = DateTimeRangeExtension::dates(range);
    PricedFigures figures;
    figures.trend.resize(points.size());
    for (ProductRequest request : stored) {
        // Both ends belong to the range: a request created exactly at the start or the end is
        // counted.
        if (request.createdAt < range.start || range.end < request.createdAt) continue;
        ++figures.orders;
        if (request.status == RequestStatus::pending || request.status == RequestStatus::preparing ||
            request.status == RequestStatus::delivering)
            ++figures.active;
        // Deliveries are counted by the presence of a done date, not by status, and their
        // durations are summed for an average taken later.
        if (request.doneDate) {
            ++figures.done;
            figures.deliveryMicroseconds += request.doneDate->difference(request.createdAt).count();
        }
        // A refused request is a cancelled order that earned and cost nothing.
        if (request.status == RequestStatus::refused) {
            // Leaving here keeps the request in the order and cancelled counts but out of the
            // money totals and the trend.
            ++figures.cancelled;
            continue;
        }
        const Money total = request.total(), cost = request.totalCost(), vat = request.vatTotal();
        figures.sales += total;
        figures.cost += cost;
        figures.vat += vat;
        // There is no break after a match, so a request is added to each point that
        // compareBaseOnDuration accepts for it, even if that is more than one.
        for (qsizetype i = 0; i < points.size(); ++i)
            if (DateTimeRangeExtension::compareBaseOnDuration(range, request.createdAt, points[i])) {
                figures.trend[i][0] += total;
                figures.trend[i][1] += cost;
                figures.trend[i][2] += vat;
            }
    }
    return figures;
}

}  // namespace

Q_DECLARE_METATYPE(DateTimeRange)

// The statistics add up what each request stores; whatever the request's
// tiers, offers, discount, delivery price, VAT or currency, each figure must
// be the one the app's own pricing of the same requests gives.
class StatisticsPricingTest : public QObject {
    Q_OBJECT

    QTemporaryDir settingsDir_;
    // The services talk to the backend's address, so the backend is made first and released last.
    // Members are destroyed in reverse order, which gives the same sequence if cleanup does not
    // run.
    std::unique_ptr<testing::TemporaryBackend> backend_;
    std::unique_ptr<testing::AppServicesFixture> services_;
    // Filled once in initTestCase and only read afterwards, so the rows do not affect one another.
    QList<ProductRequest> stored_;

private slots:
    void initTestCase() {
        // A zone with clock changes, so days of 23 and 25 hours and an hour
        // met twice are among the chart's points.
        qputenv("TZ", "Europe/Paris");
        // Makes the C library take up the TZ value just set; changing the environment alone need
        // not affect local times already set up in the process.
        tzset();
        // Settings go to a file in the temporary directory, so a run neither reads nor changes
        // those of the user.
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir_.filePath("settings.ini")));
        backend_ = std::make_unique<testing::TemporaryBackend>();
        services_ = std::make_unique<testing::AppServicesFixture>(backend_->functions().baseUrl());
        AppModelServices::install();
        const QString owner = backend_->device().signUp(QStringLiteral("owner@feu-stop.dz"));
        const Store store{.id = kStore, .name = "Feu Stop", .currency = "DZD", .email = "a@feu-stop.dz"};
        backend_->seedStore(kStore, {{owner, QStringLiteral("owner")}}, store.json().toMap());

        // A fixed seed gives the same draws on each run, so a failing row can be repeated.
        QRandomGenerator random(20260330);
        QList<std::shared_ptr<Product>> products;
        for (int i = 0; i < 6; ++i) products << generatedProduct(random, i);
        // A year of them, and more on the two nights the clocks change.
        const QList<std::pair<DateTimeRange, int>> spreads{
            {{kEnd.subtract(366 * 24h), kEnd}, 1500},
            {{DateTime::local(2025, 10, 26, 1), DateTime::local(2025, 10, 26, 4)}, 150},
            {{DateTime::local(2026, 3, 29, 1), DateTime::local(2026, 3, 29, 4)}, 150}};
        engine::db::Batch batch;
        // Runs on across the three spreads, giving 1,800 distinct ids from r0000 to r1799.
        // Starting again for each spread would repeat ids.
        int index = 0;
        for (const auto& [within, count] : spreads)
            for (int i = 0; i < count; ++i) {
                ProductRequest made =
                    generatedRequest(random, products[random.bounded(products.size())], index++, within);
                batch << engine::db::Write{WriteKind::Set, made.path(), made.json().toMap()};
            }
        backend_->commitPastTheRules(batch);
        // The requests as the app reads them back, priced by the app's own code.
        for (const engine::db::Write& write : batch) stored_ << ProductRequest::fromJson(write.data);
    }

    void cleanupTestCase() {
        // Released before the backend, whose address they were given.
        services_.reset();
        backend_.reset();
    }

    void everyFigureIsTheAppsPricing_data() {
        QTest::addColumn<DateTimeRange>("range");
        QTest::newRow("a day, hour by hour") << DateTimeRange{kEnd.subtract(24h), kEnd};
        QTest::newRow("a week across the spring clock change") << DateTimeRange{kEnd.subtract(7 * 24h), kEnd};
        QTest::newRow("a month") << DateTimeRange{kEnd.subtract(30 * 24h), kEnd};
        QTest::newRow("a year") << DateTimeRange{kEnd.subtract(365 * 24h), kEnd};
        QTest::newRow("an autumn month")
            << DateTimeRange{DateTime::local(2025, 10, 1), DateTime::local(2025, 11, 1)};
        // Noon to noon is 25 hours here, as the hour from 02:00 is passed twice; the March range
        // in the next row has 23.
        QTest::newRow("the night the clocks go back, hour by hour")
            << DateTimeRange{DateTime::local(2025, 10, 25, 12), DateTime::local(2025, 10, 26, 12)};
        QTest::newRow("the night the clocks go forward, hour by hour")
            << DateTimeRange{DateTime::local(2026, 3, 28, 12), DateTime::local(2026, 3, 29, 12)};
    }

    void everyFigureIsTheAppsPricing() {
        QFETCH(DateTimeRange, range);
        testing::StreamRecorder<StatisticsData> recorder(StatisticsService::_getStatistics(range, kStore));
        // Runs the event loop until a value or an error arrives, for at most 10 seconds. Stopping
        // on an error too makes a failing query show up at once instead of after the full wait.
        QVERIFY(
            QTest::qWaitFor([&] { return !recorder.values().empty() || !recorder.errors().empty(); }, 10000));
        QVERIFY(recorder.errors().empty());
        // The wait ended with a value or an error, and errors were ruled out above, so there is a
        // first value to take.
        const StatisticsData record = recorder.values().front();
        const PricedFigures priced = pricedFigures(range, stored_);
        // Guards against an empty comparison: with no requests in the range, zeros on both sides
        // would agree and prove nothing.
        QVERIFY(priced.orders > 0);

        QCOMPARE(record.totalSales(), priced.sales.toDouble());
        QCOMPARE(record.totalCost(), priced.cost.toDouble());
        QCOMPARE(record.vatTotal(), priced.vat.toDouble());
        // Profit is sales less cost; VAT is reported beside it and not taken off.
        QCOMPARE(record.netProfit(), (priced.sales - priced.cost).toDouble());
        QCOMPARE(record.totalOrders(), priced.orders);
        QCOMPARE(record.activeOrders(), priced.active);
        QCOMPARE(record.cancelledOrders(), priced.cancelled);
        // Whole-number division drops the fraction, as 10 µs over 3 deliveries gives 3 µs, and the
        // service must round the same way. With no deliveries the average is 0, which also avoids
        // dividing by zero.
        QCOMPARE(record.avgDeliveryTime().count(),
                 priced.done > 0 ? priced.deliveryMicroseconds / priced.done : 0);
        // Must come before the loop: a failed QCOMPARE leaves the function, so the index below
        // cannot run past a shorter trend.
        QCOMPARE(record.salesTrend().size(), priced.trend.size());
        for (qsizetype i = 0; i < priced.trend.size(); ++i) {
            const SalesData& point = record.salesTrend()[i];
            const auto& [sales, cost, vat] = priced.trend[i];
            QCOMPARE(point.sales, sales.toDouble());
            QCOMPARE(point.cost, cost.toDouble());
            QCOMPARE(point.vat, vat.toDouble());
            QCOMPARE(point.profit, (sales - cost).toDouble());
        }
    }
};

// Creates the application object whose events are processed while the test waits for the service.
QTEST_MAIN(StatisticsPricingTest)
#include "tst_statistics_pricing.moc"
