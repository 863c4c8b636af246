#include <QScopeGuard>
#include <QtTest>
#include <ctime>
#include <memory>

#include "backend/functions_server.h"
#include "engine/local_settings.h"
#include "extensions/date_time_range_extension.h"
#include "extensions/my_date_time.h"
#include "services/app_model_services.h"
#include "services/auth_service.h"
#include "services/statistics/statistics_service.h"
#include "services/store_service.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fixed_reply_server.h"
#include "tests/support/stream_recorder.h"
#include "tests/support/temporary_backend.h"

using engine::DateTime;
using engine::db::WriteKind;
using namespace std::chrono_literals;
using Recorder = testing::StreamRecorder<StatisticsData>;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

const QString kOwner = QStringLiteral("owner@feu-stop.dz");
// The moment the tests run at: today is 15 June 2025 00:00.
const DateTime kNow = DateTime::local(2025, 6, 15, 12);
const DateTime kToday = DateTime::local(2025, 6, 15);
// One week ending now: 8 daily points, 8 to 15 June.
const DateTimeRange kWeek{DateTime::local(2025, 6, 8, 12), kNow};

DateTime daysFromToday(int days) {
    return kToday.add(days * 24h);
}

// A request of the store with its prices: sold at `price`, bought at `cost`, each.
ProductRequest request(const QString& store, const QString& id, RequestStatus status, DateTime createdAt,
                       double quantity, double price, double cost) {
    ProductRequest made;
    made.id = id;
    made.storeId = store;
    made.productId = "p1";
    made.clientId = "c1";
    made.autherId = "someone";
    made.currency = "DZD";
    made.displayName = "Nadia Kaci";
    made.phoneNumber = "+213770123456";
    made.status = status;
    made.createdAt = createdAt;
    made.price = Price{.value = price, .quantity = 1};
    made.purchasePrice = Price{.value = cost, .quantity = 1};
    made.setQuantity(quantity);
    return made;
}

engine::db::Write written(ProductRequest made) {
    return {WriteKind::Set, made.path(), made.json().toMap()};
}

engine::db::Write product(const QString& store, const QString& id, double stockValue,
                          std::optional<DateTime> expiry) {
    QVariantMap fields{{"id", id}, {"stockValue", stockValue}};
    if (expiry) fields.insert("expirationDate", MyDateTime::toDB(*expiry));
    return {WriteKind::Set, QStringLiteral("stores/%1/products/%2").arg(store, id), fields};
}

engine::db::Write client(const QString& store, const QString& id) {
    return {WriteKind::Set, QStringLiteral("stores/%1/clients/%2").arg(store, id), {{"id", id}}};
}

QVariantMap storeFields(const QString& id, const QString& name) {
    const Store store{
        .id = id, .name = name, .currency = "DZD", .email = "contact@feu-stop.dz", .type = "fire"};
    return store.json().toMap();
}

QStringList idsOf(const QList<ProductRequest>& requests) {
    QStringList ids;
    for (const ProductRequest& made : requests) ids << made.id;
    return ids;
}

// Waits for the recorder's record number n (from 1); false when an error or nothing came.
template <class T>
bool hasValues(const testing::StreamRecorder<T>& recorder, size_t n) {
    return QTest::qWaitFor([&] { return recorder.values().size() >= n || !recorder.errors().empty(); },
                           10000) &&
           recorder.values().size() >= n;
}

// The first `limit` requests of a record's activity, as its table reads them.
QList<ProductRequest> activityOf(const StatisticsData& record, int limit = 100) {
    testing::StreamRecorder<QList<ProductRequest>> read(record.recentActivity().requests(limit));
    if (!hasValues(read, 1)) return {};
    return read.values().front();
}

bool hasRecords(const Recorder& recorder, size_t n) {
    return hasValues(recorder, n);
}

}  // namespace

// The live statistics of a store on a whole temporary back end, at a fixed
// moment. Store "s1": five products (two expired, one expiring, two stable,
// one of them without expiry date) worth 1000, three clients, and requests
// around one week; store "s2" of the same owner: one request, no products.
class StatisticsServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> settingsDir_;
    std::unique_ptr<testing::TemporaryBackend> backend_;
    std::unique_ptr<testing::AppServicesFixture> services_;
    DateTime now_ = kNow;
    QString owner_;

    void write(const engine::db::Batch& batch) { backend_->commitPastTheRules(batch); }

    // The period figures of these requests alone, written to a store of their own.
    StatisticsData periodOf(const DateTimeRange& range, QList<ProductRequest> requests) {
        backend_->seedStore("s3", {{owner_, "owner"}}, storeFields("s3", "Feu Stop Blida"));
        engine::db::Batch batch;
        for (ProductRequest& made : requests) {
            made.storeId = "s3";
            batch << written(made);
        }
        write(batch);
        Recorder recorder(StatisticsService::_getStatistics(range, "s3"));
        if (!hasRecords(recorder, 1)) return StatisticsData::empty();
        return recorder.values().front();
    }

    // Moves the tests' clock on.
    void advance(std::chrono::microseconds by) { now_ = now_.add(by); }

    bool useStore(const QString& id) {
        StoreService::changeLocalStoreID(id);
        return QTest::qWaitFor([&] {
            const auto current = StoreService::store().value().value_or(std::nullopt);
            return current && current->id == id;
        });
    }

    // Five requests of the week: at both of its ends, two inside, one just
    // before and one just after it; and one that cannot be read.
    void seedRequests() {
        ProductRequest atStart = request("s1", "r-start", RequestStatus::done, kWeek.start, 2, 3000, 2000);
        atStart.doneDate = kWeek.start.add(2h);
        atStart.expirationDate = daysFromToday(5);
        ProductRequest atEnd = request("s1", "r-end", RequestStatus::pending, kWeek.end, 1, 3000, 2000);
        atEnd.deliveryPrice = 500;
        atEnd.discount = 100;
        ProductRequest refused =
            request("s1", "r-refused", RequestStatus::refused, DateTime::local(2025, 6, 10, 9), 3, 1000, 700);
        refused.vat = 0;
        ProductRequest inside =
            request("s1", "r-inside", RequestStatus::done, DateTime::local(2025, 6, 12, 8), 1, 1000, 500);
        inside.doneDate = inside.createdAt.add(4h);
        inside.expirationDate = daysFromToday(30);
        ProductRequest before =
            request("s1", "r-before", RequestStatus::done, kWeek.start.subtract(1us), 5, 1000, 500);
        before.doneDate = kWeek.start;
        before.expirationDate = kToday;
        ProductRequest after =
            request("s1", "r-after", RequestStatus::done, kWeek.end.add(1us), 5, 1000, 500);
        after.doneExpiring = true;
        after.expirationDate = daysFromToday(-1);

        QVariantMap unreadable =
            written(request("s1", "r-broken", RequestStatus::pending, DateTime::local(2025, 6, 11), 1, 1, 1))
                .data;
        unreadable.insert("currency", 12);
        write({written(atStart),
               written(atEnd),
               written(refused),
               written(inside),
               written(before),
               written(after),
               {WriteKind::Set, "stores/s1/requests/r-broken", unreadable}});
    }

private slots:
    void init() {
        now_ = kNow;
        StatisticsService::clock = [this] { return now_; };
        settingsDir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(settingsDir_->isValid());
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(settingsDir_->filePath("settings.ini")));
        backend_ = std::make_unique<testing::TemporaryBackend>();
        services_ = std::make_unique<testing::AppServicesFixture>(backend_->functions().baseUrl());
        AppModelServices::install();

        owner_ = backend_->device().signUp(kOwner);
        backend_->seedStore("s1", {{owner_, "owner"}}, storeFields("s1", "Feu Stop"));
        backend_->seedStore("s2", {{owner_, "owner"}}, storeFields("s2", "Feu Stop Oran"));
        write({product("s1", "p-expired", 600, daysFromToday(-10)), product("s1", "p-today", 400, kToday),
               product("s1", "p-soon", 0, daysFromToday(10)), product("s1", "p-undated", 0, std::nullopt),
               product("s1", "p-later", 0, daysFromToday(31)), client("s1", "c1"), client("s1", "c2"),
               client("s1", "c3"),
               written(
                   request("s2", "o1", RequestStatus::pending, DateTime::local(2025, 6, 14), 1, 700, 400))});
        seedRequests();
        QVERIFY(useStore("s1"));
    }

    void cleanup() {
        services_.reset();
        backend_.reset();
        settingsDir_.reset();
        StatisticsService::clock = &DateTime::now;
        StatisticsService::storeWait = 20s;
    }

    // Both ends of the range belong to it; one instant outside does not.
    void figuresOfAWeek() {
        Recorder recorder(StatisticsService::getStatistics(kWeek));
        QVERIFY(hasRecords(recorder, 1));
        const StatisticsData record = recorder.values().front();

        // The one that cannot be read as a request is left out of the list
        // (and logged), but counts by the amounts it stores.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("stores/s1/requests/r-broken left out"));
        QCOMPARE(idsOf(activityOf(record)), (QStringList{"r-end", "r-inside", "r-refused", "r-start"}));
        // 6000 + 3400 + 1000 + 1 sold; 4000 + 2400 + 500 + 1 bought. The
        // refused request (3000 at a cost of 2100) earned and cost nothing.
        QCOMPARE(record.totalSales(), 10401.0);
        QCOMPARE(record.totalCost(), 6901.0);
        QCOMPARE(record.netProfit(), 3500.0);
        QCOMPARE(record.vatTotal(), 12377.19);  // each with 19 %
        QCOMPARE(record.totalOrders(), qint64(5));
        QCOMPARE(record.activeOrders(), qint64(2));
        QCOMPARE(record.cancelledOrders(), qint64(1));
        // Delivered in 2 and 4 hours.
        QCOMPARE(record.avgDeliveryTime(), std::chrono::microseconds(3h));

        QCOMPARE(record.salesTrend().size(), 8);
        QList<double> sales, profits;
        for (const SalesData& point : record.salesTrend()) {
            sales << point.sales;
            profits << point.profit;
        }
        QCOMPARE(record.salesTrend().front().date, DateTime::local(2025, 6, 8));
        QCOMPARE(sales, (QList<double>{6000, 0, 0, 1, 1000, 0, 0, 3400}));
        QCOMPARE(profits, (QList<double>{2000, 0, 0, 0, 500, 0, 0, 1000}));

        // The whole store: products by the cloud function, the rest counted.
        QCOMPARE(record.stockValue(), 1000.0);
        QCOMPARE(record.productsCount(), qint64(5));
        QCOMPARE(record.expiredProductsCount(), qint64(2));
        QCOMPARE(record.expiringProductsCount(), qint64(1));
        QCOMPARE(record.clientsCount(), qint64(3));
        // Valid requests: done and not renewed, in or out of the range.
        QCOMPARE(record.allValidRequestsCount(), qint64(3));
        QCOMPARE(record.expiredRequestsCount(), qint64(1));
        QCOMPARE(record.expiringRequestsCount(), qint64(2));
        QCOMPARE(record.inventoryStatus(), (QList<InventoryStatusData>{{ExpirationStatus::expired, 0.4, 2},
                                                                       {ExpirationStatus::warning, 0.2, 1},
                                                                       {ExpirationStatus::stable, 0.4, 2}}));
        QCOMPARE(record.turnoverRate(), std::optional<double>(6901.0 / 1000 * 12));
    }

    // A status change reaches the next record at once; the inventory stays
    // as fetched until a change comes two minutes after the last fetch.
    void followsChangesAndRefreshesTheInventoryAfterTwoMinutes() {
        Recorder recorder(StatisticsService::getStatistics(kWeek));
        QVERIFY(hasRecords(recorder, 1));
        write({client("s1", "c4")});

        advance(1min + 59s);
        write({{WriteKind::Update, "stores/s1/requests/r-end", {{"status", "refused"}}}});
        QVERIFY(hasRecords(recorder, 2));
        const StatisticsData moved = recorder.values().back();
        QCOMPARE(moved.activeOrders(), qint64(1));
        QCOMPARE(moved.cancelledOrders(), qint64(2));
        // Refused, it leaves the period's sales, cost and the trend's last day.
        QCOMPARE(moved.totalSales(), 7001.0);
        QCOMPARE(moved.totalCost(), 4501.0);
        QCOMPARE(moved.salesTrend().back().sales, 0.0);
        QCOMPARE(moved.clientsCount(), qint64(3));
        QCOMPARE(moved.stockValue(), 1000.0);

        advance(1s);
        write({{WriteKind::Update, "stores/s1/requests/r-end", {{"status", "pending"}}}});
        QVERIFY(hasRecords(recorder, 3));
        const StatisticsData refreshed = recorder.values().back();
        QCOMPARE(refreshed.activeOrders(), qint64(2));
        QCOMPARE(refreshed.clientsCount(), qint64(4));

        // The next two minutes count from that fetch.
        write({client("s1", "c5")});
        advance(1min);
        // As a save writes it: the discount with the total it makes.
        write({{WriteKind::Update, "stores/s1/requests/r-end", {{"discount", 200.0}, {"total", 3300.0}}}});
        QVERIFY(hasRecords(recorder, 4));
        QCOMPARE(recorder.values().back().totalSales(), 10301.0);
        QCOMPARE(recorder.values().back().clientsCount(), qint64(4));
        QVERIFY(recorder.errors().empty());
    }

    // Both streams of a page follow the store the user switches to, and
    // come back with the first store's figures.
    void switchingStoresRestartsEveryStream() {
        Recorder current(StatisticsService::getStatistics(kWeek));
        Recorder previous(StatisticsService::getStatistics(kWeek - 7 * 24h));
        QVERIFY(hasRecords(current, 1));
        QVERIFY(hasRecords(previous, 1));
        QCOMPARE(current.values().back().totalOrders(), qint64(5));
        QCOMPARE(previous.values().back().clientsCount(), qint64(3));

        QVERIFY(useStore("s2"));
        QVERIFY(QTest::qWaitFor([&] {
            return !current.values().empty() && current.values().back().totalSales() == 700.0 &&
                   !previous.values().empty() && previous.values().back().clientsCount() == 0;
        }));
        const StatisticsData other = current.values().back();
        QCOMPARE(idsOf(activityOf(other)), QStringList{"o1"});
        QCOMPARE(other.productsCount(), qint64(0));
        QCOMPARE(other.turnoverRate(), std::nullopt);
        QCOMPARE(previous.values().back().totalOrders(), qint64(0));

        // A request of the first store no longer reaches them.
        const size_t heard = current.values().size();
        write({written(
            request("s1", "r-late", RequestStatus::pending, DateTime::local(2025, 6, 13), 1, 50, 5))});
        QVERIFY(useStore("s1"));
        QVERIFY(QTest::qWaitFor([&] { return current.values().back().totalOrders() == 6; }));
        QVERIFY(current.values().size() > heard);
        QVERIFY(current.errors().empty() && previous.errors().empty());
    }

    void failsWithoutAStore() {
        StatisticsService::storeWait = 50ms;
        // A store the user does not belong to is no current store.
        StoreService::changeLocalStoreID("elsewhere");
        QVERIFY(QTest::qWaitFor([] { return !StoreService::store().value().value_or(std::nullopt); }));
        Recorder recorder(StatisticsService::getStatistics(kWeek));
        QVERIFY(QTest::qWaitFor([&] { return recorder.done(); }));
        QVERIFY(recorder.values().empty());
        QCOMPARE(recorder.errors(), std::vector<QString>{"no store found"});
    }

    // The cloud function's figures may come as numbers or as text.
    void readsTheStockValueAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<double>("stockValue");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("failure");
        QTest::newRow("text and number")
            << 200 << R"({"stockValue": "1250.5", "count": 12})" << 1250.5 << qint64(12) << "";
        QTest::newRow("count as text")
            << 200 << R"({"stockValue": 80, "count": "7"})" << 80.0 << qint64(7) << "";
        QTest::newRow("nothing") << 200 << "{}" << 0.0 << qint64(0) << "";
        QTest::newRow("count not whole")
            << 200 << R"({"stockValue": 1, "count": "7.5"})" << 0.0 << qint64(0) << "Invalid integer";
        QTest::newRow("value not a number")
            << 200 << R"({"stockValue": "much", "count": 1})" << 0.0 << qint64(0) << "Invalid double";
        QTest::newRow("server error")
            << 500 << R"({"error": "down"})" << 0.0 << qint64(0) << "invalid status code of 500";
    }
    void readsTheStockValueAnswer() {
        QFETCH(int, status);
        QFETCH(QString, answer);
        QFETCH(double, stockValue);
        QFETCH(qint64, count);
        QFETCH(QString, failure);
        testing::FixedReplyServer functions(status, answer.toStdString());
        CloudFunctionsMiddleware::instance().setBaseUrl(
            QStringLiteral("http://127.0.0.1:%1").arg(functions.port()));

        QString failed;
        StockValue value;
        try {
            value = testing::awaitTask(StatisticsService::winStockValue("s1"));
        } catch (const std::exception& error) {
            failed = QString::fromUtf8(error.what());
        }
        QVERIFY2(failure.isEmpty() ? failed.isEmpty() : failed.contains(failure), qPrintable(failed));
        QCOMPARE(functions.path(), QStringLiteral("/stockValue"));
        QCOMPARE(functions.body(), (QJsonObject{{"storeId", "s1"}}));
        QVERIFY(functions.authorization().startsWith("Bearer "));
        if (failure.isEmpty()) QCOMPARE(value, (StockValue{stockValue, count}));
    }

    // Without a product count every share is 0, and no slice counts below 0; a failed function call ends
    // the stream before any record.
    void inventoryOfTheFunctionsAnswer() {
        testing::FixedReplyServer functions(200, R"({"stockValue": 0})");
        CloudFunctionsMiddleware::instance().setBaseUrl(
            QStringLiteral("http://127.0.0.1:%1").arg(functions.port()));
        const StatisticsData inventory = testing::awaitTask(StatisticsService::_getInventoryStatistics("s1"));
        QCOMPARE(inventory.productsCount(), qint64(0));
        QCOMPARE(inventory.expiredProductsCount(), qint64(2));
        QCOMPARE(inventory.inventoryStatus(),
                 (QList<InventoryStatusData>{{ExpirationStatus::expired, 0.0, 2},
                                             {ExpirationStatus::warning, 0.0, 1},
                                             {ExpirationStatus::stable, 0.0, 0}}));

        testing::FixedReplyServer broken(503, "{}");
        CloudFunctionsMiddleware::instance().setBaseUrl(
            QStringLiteral("http://127.0.0.1:%1").arg(broken.port()));
        Recorder recorder(StatisticsService::getStatistics(kWeek));
        QVERIFY(QTest::qWaitFor([&] { return recorder.done(); }, 10000));
        QVERIFY(recorder.values().empty());
        QCOMPARE(recorder.errors().size(), size_t(1));
        QVERIFY2(recorder.errors().front().contains("status code of 503"),
                 qPrintable(recorder.errors().front()));
    }

    // A refresh that fails ends the stream after what it already gave.
    void aFailedRefreshEndsTheStream() {
        Recorder recorder(StatisticsService::getStatistics(kWeek));
        QVERIFY(hasRecords(recorder, 1));

        testing::FixedReplyServer broken(503, "{}");
        CloudFunctionsMiddleware::instance().setBaseUrl(
            QStringLiteral("http://127.0.0.1:%1").arg(broken.port()));
        advance(2min);
        write({{WriteKind::Update, "stores/s1/requests/r-end", {{"status", "refused"}}}});
        QVERIFY(QTest::qWaitFor([&] { return recorder.done(); }, 10000));
        QCOMPARE(recorder.values().size(), size_t(1));
        QCOMPARE(recorder.errors().size(), size_t(1));
        QCOMPARE(broken.calls(), 1);
    }

    // The yearly turnover from the period's cost; none without a stock value.
    void combinesTurnover_data() {
        QTest::addColumn<double>("stockValue");
        QTest::addColumn<double>("cost");
        QTest::addColumn<std::optional<double>>("rate");
        QTest::newRow("1000 of stock, 250 of cost") << 1000.0 << 250.0 << std::optional(3.0);
        QTest::newRow("no stock value") << 0.0 << 250.0 << std::optional<double>();
        QTest::newRow("negative stock value") << -5.0 << 250.0 << std::optional<double>();
        QTest::newRow("not a number") << qQNaN() << 250.0 << std::optional<double>();
    }
    void combinesTurnover() {
        QFETCH(double, stockValue);
        QFETCH(double, cost);
        QFETCH(std::optional<double>, rate);
        const StatisticsData combined =
            StatisticsService::combine(StatisticsData::empty({.clientsCount = 4, .stockValue = stockValue}),
                                       StatisticsData::empty({.totalCost = cost, .totalOrders = 2}));
        QCOMPARE(combined.turnoverRate(), rate);
        QCOMPARE(combined.clientsCount(), qint64(4));
        QCOMPARE(combined.totalOrders(), qint64(2));
    }

    // Requests none of which is done: no delivery time, the rest as usual.
    // A period of thousands of requests is read on several threads: they keep
    // the query's order, each carries the signed-in user, and each unreadable
    // one is left out and logged once, wherever it stands.
    void manyRequestsKeepTheirOrder() {
        engine::db::Batch batch;
        QStringList expected;
        const DateTime first = DateTime::local(2025, 6, 14);
        for (int i = 0; i < 1200; ++i) {
            const QString id = QStringLiteral("bulk%1").arg(i, 4, 10, QChar('0'));
            ProductRequest made = request("s1", id, RequestStatus::pending, first.add(i * 1s), 1, 10, 5);
            QVariantMap fields = made.json().toMap();
            if (i == 3 || i == 1100)
                fields.insert("currency", 12);
            else
                expected.prepend(id);
            batch << engine::db::Write{WriteKind::Set, made.path(), fields};
        }
        write(batch);
        Recorder recorder(StatisticsService::getStatistics({first, first.add(1h)}));
        QVERIFY(hasRecords(recorder, 1));
        QCOMPARE(recorder.values().front().totalOrders(), qint64(1200));

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("bulk0003 left out"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("bulk1100 left out"));
        testing::StreamRecorder<QList<ProductRequest>> activity(
            recorder.values().front().recentActivity().requests(2000));
        QVERIFY(hasValues(activity, 1));
        const QList<ProductRequest> read = activity.values().front();
        QCOMPARE(idsOf(read), expected);
        QVERIFY(read.front().auther && read.back().auther);
        QCOMPARE(read.back().auther->uid, AuthService::uid().value_or(QString()));

        // The next change reads them again; the unreadable ones are not logged twice.
        write({{WriteKind::Update, "stores/s1/requests/bulk0600", {{"status", "refused"}}}});
        QVERIFY(hasRecords(recorder, 2));
        QVERIFY(hasValues(activity, 2));
        QCOMPARE(activity.values().back().size(), expected.size());
        QCOMPARE(recorder.values().back().cancelledOrders(), qint64(1));
        QCOMPARE(recorder.values().back().totalOrders(), qint64(1200));
    }

    void periodWithoutDeliveries() {
        const DateTimeRange day{DateTime::local(2025, 6, 15), DateTime::local(2025, 6, 16)};
        const StatisticsData record = periodOf(
            day,
            {request("s1", "a", RequestStatus::delivering, DateTime::local(2025, 6, 15, 10, 30), 1, 100, 60),
             request("s1", "b", RequestStatus::pending, DateTime::local(2025, 6, 15, 10, 5), 2, 100, 60)});
        QCOMPARE(record.avgDeliveryTime(), 0us);
        QCOMPARE(record.activeOrders(), qint64(2));
        QCOMPARE(record.totalSales(), 300.0);
        // Hourly points of the day, its end the next day's: both at 10:00.
        QCOMPARE(record.salesTrend().size(), 24);
        QCOMPARE(record.salesTrend().at(10).sales, 300.0);
        QCOMPARE(record.salesTrend().at(10).date, DateTime::local(2025, 6, 15, 10));
    }

    // The figures add up the requests' totals in decimal, each rounded half
    // away from zero to the minor unit: 83.325 is 83.33, 1.005 is 1.01, and
    // ten sales of 0.1 make 1 exactly.
    void figuresAddUpInDecimal() {
        const DateTimeRange day{DateTime::local(2025, 6, 15), DateTime::local(2025, 6, 16)};
        QList<ProductRequest> requests{
            request("s1", "a", RequestStatus::pending, DateTime::local(2025, 6, 15, 9), 2.5, 33.33, 1.005),
            request("s1", "b", RequestStatus::pending, DateTime::local(2025, 6, 15, 9), 1, 1.005, 0)};
        for (int i = 0; i < 10; ++i)
            requests << request("s1", QString::number(i), RequestStatus::pending,
                                DateTime::local(2025, 6, 15, 11), 1, 0.1, 0);
        for (ProductRequest& made : requests) made.vat = 0;
        const StatisticsData record = periodOf(day, requests);
        QCOMPARE(record.totalSales(), 85.34);
        QCOMPARE(record.totalCost(), 2.51);  // 1.005 x 2.5 is 2.5125
        QCOMPARE(record.netProfit(), 82.83);
        QCOMPARE(record.salesTrend().at(9).sales, 84.34);
        QCOMPARE(record.salesTrend().at(11).sales, 1.0);
    }

    // Newest first, as the query gives them: each request falls on its own
    // calendar day, however close to midnight, also across a clock change.
    void dailyPointsSplitAtMidnight_data() {
        QTest::addColumn<QDate>("date");
        QTest::newRow("summer") << QDate(2025, 6, 15);
        QTest::newRow("clock change") << QDate(2025, 10, 26);
    }

    void dailyPointsSplitAtMidnight() {
        QFETCH(QDate, date);
        // A zone with a clock change, for this test only.
        const QByteArray zone = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Paris");
        tzset();
        const auto restore = qScopeGuard([&] {
            if (hadZone)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
            tzset();
        });
        const DateTime day = DateTime::local(date.year(), date.month(), date.day());
        const DateTime next = DateTime::local(day.add(36h).year(), day.add(36h).month(), day.add(36h).day());
        const DateTimeRange range{day.subtract(48h), next.add(48h)};
        const auto at = [](const DateTime& moment, qint64 us) {
            return moment.add(std::chrono::microseconds(us));
        };
        const StatisticsData record = periodOf(
            range, {request("s1", "a", RequestStatus::pending, next, 1, 1, 0),
                    request("s1", "b", RequestStatus::pending, at(next, -1), 1, 10, 0),
                    request("s1", "c", RequestStatus::pending, at(day, 12 * 3'600'000'000LL), 1, 100, 0),
                    request("s1", "d", RequestStatus::pending, day, 1, 1000, 0),
                    request("s1", "e", RequestStatus::pending, at(day, -1), 1, 10000, 0)});
        QMap<DateTime, double> sales;
        for (const SalesData& point : record.salesTrend())
            if (point.sales != 0) sales[point.date] = point.sales;  // a day met twice holds the same
        const DateTime before =
            DateTime::local(day.subtract(12h).year(), day.subtract(12h).month(), day.subtract(12h).day());
        QCOMPARE(sales, (QMap<DateTime, double>{{before, 10000}, {day, 1110}, {next, 1}}));
    }
};

QTEST_MAIN(StatisticsServiceTest)
#include "tst_statistics_service.moc"
