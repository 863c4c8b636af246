// The inventory side of the statistics: counts made by the database, the
// stock value of the cloud function, and how they are laid over the period
// figures.

#include "services/statistics/statistics_service.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>

#include "extensions/my_date_time.h"
#include "services/database/collection_reference.h"
#include "services/statistics/statistics_run.h"
#include "services/store_service.h"

using namespace Qt::Literals::StringLiterals;
using engine::DateTime;
using engine::db::FilterOp;

namespace {

constexpr std::chrono::hours kStatisticsExpiryWindow{30 * 24};
// Turnover over a year from the period's cost; the factor does not follow the range's length.
constexpr double kYearlyTurnoverFactor = 12;

// Today 00:00, local time, by the service's clock.
DateTime statisticsToday() {
    const DateTime now = StatisticsService::clock().toLocal();
    return DateTime::local(now.year(), now.month(), now.day());
}

CollectionReference statisticsCollection(const QString& storeId, const char* name) {
    return StatisticsService::db().collection(u"stores/%1/%2"_s.arg(storeId, QLatin1String(name)));
}

// Valid requests: done and not yet renewed.
DatabaseQuery validRequestsQuery(const QString& storeId) {
    return statisticsCollection(storeId, "requests")
        .where(u"doneExpiring"_s, FilterOp::Equal, false)
        .where(u"status"_s, FilterOp::Equal, RequestStatus(RequestStatus::done).name());
}

DatabaseQuery expiringWithinWindow(const DatabaseQuery& documents) {
    const DateTime today = statisticsToday();
    return documents.where(u"expirationDate"_s, FilterOp::Greater, MyDateTime::toDB(today))
        .where(u"expirationDate"_s, FilterOp::LessOrEqual,
               MyDateTime::toDB(today.add(kStatisticsExpiryWindow)))
        .orderBy(u"expirationDate"_s, DatabaseQuery::Direction::Descending);
}

DatabaseQuery expiredByToday(const DatabaseQuery& documents) {
    return documents.where(u"expirationDate"_s, FilterOp::LessOrEqual, MyDateTime::toDB(statisticsToday()))
        .orderBy(u"expirationDate"_s, DatabaseQuery::Direction::Descending);
}

// The figure of the answer turned into text and read back, so that numbers
// sent as text are read as well.
double stockFigureAsReal(const QVariantMap& answer, const QString& key) {
    const QString text = answer.value(key, 0.0).toString();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) throw std::runtime_error(u"Invalid double: \"%1\" under \"%2\""_s.arg(text, key).toStdString());
    return value;
}

qint64 stockFigureAsInteger(const QVariantMap& answer, const QString& key) {
    const QString text = answer.value(key, 0).toString();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok) throw std::runtime_error(u"Invalid integer: \"%1\" under \"%2\""_s.arg(text, key).toStdString());
    return value;
}

// Waits for the task, keeping its value, or its failure when none came before.
template <class T>
QCoro::Task<> settleInventoryRead(QCoro::Task<T> task, T& value, std::exception_ptr& failure) {
    try {
        T result = co_await std::move(task);
        value = std::move(result);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}

}  // namespace

Database StatisticsService::db() {
    return StoreService::db();
}

Store StatisticsService::store() {
    const auto current = StoreService::store().value();
    if (!current || !*current) throw std::runtime_error("no store found");
    return **current;
}

QString StatisticsService::storeId() {
    return store().id;
}

QCoro::Task<qint64> StatisticsService::clientsCount(QString storeId) {
    return statisticsCollection(storeId, "clients").count();
}

QCoro::Task<qint64> StatisticsService::allValidRequests(QString storeId) {
    // In expiry order, as the two windows below count them: every request
    // stores an expiry date, and the status's expiry index then serves the
    // count instead of a walk over every request.
    return validRequestsQuery(storeId).orderBy(u"expirationDate"_s).count();
}

QCoro::Task<qint64> StatisticsService::expiringRequests(QString storeId) {
    return expiringWithinWindow(validRequestsQuery(storeId)).count();
}

QCoro::Task<qint64> StatisticsService::expiredRequests(QString storeId) {
    return expiredByToday(validRequestsQuery(storeId)).count();
}

QCoro::Task<qint64> StatisticsService::expiringProducts(QString storeId) {
    return expiringWithinWindow(statisticsCollection(storeId, "products")).count();
}

QCoro::Task<qint64> StatisticsService::expiredProducts(QString storeId) {
    return expiredByToday(statisticsCollection(storeId, "products")).count();
}

HttpsCallable StatisticsService::stockValueClouldFun() {
    return CloudFunctionsMiddleware::instance().httpsCallable(u"stockValue"_s, true, HttpMethod::post);
}

QCoro::Task<StockValue> StatisticsService::winStockValue(QString storeId) {
    const HttpsCallable function = stockValueClouldFun();
    auto calling = function(QVariantMap{{u"storeId"_s, storeId}});
    const CFunRuturnResult answer = co_await std::move(calling);
    co_return StockValue{.stockValue = stockFigureAsReal(answer.data, u"stockValue"_s),
                         .count = stockFigureAsInteger(answer.data, u"count"_s)};
}

QCoro::Task<StockValue> StatisticsService::stockValue(QString storeId) {
    return winStockValue(std::move(storeId));
}

QCoro::Task<StatisticsData> StatisticsService::_getInventoryStatistics(QString storeId) {
    StockValue stock;
    qint64 expired = 0, expiring = 0, expiredReqs = 0, expiringReqs = 0, valid = 0, clients = 0;
    std::exception_ptr failure;
    // All seven run at once; each settles before the record is made or fails.
    std::array<QCoro::Task<>, 7> reads{settleInventoryRead(stockValue(storeId), stock, failure),
                                       settleInventoryRead(expiredProducts(storeId), expired, failure),
                                       settleInventoryRead(expiringProducts(storeId), expiring, failure),
                                       settleInventoryRead(expiredRequests(storeId), expiredReqs, failure),
                                       settleInventoryRead(expiringRequests(storeId), expiringReqs, failure),
                                       settleInventoryRead(allValidRequests(storeId), valid, failure),
                                       settleInventoryRead(clientsCount(storeId), clients, failure)};
    for (QCoro::Task<>& read : reads) co_await std::move(read);
    if (failure) std::rethrow_exception(failure);

    const qint64 products = stock.count;
    // The function counts the products, the database their expiry levels: a
    // count behind the levels leaves no stable product, never fewer than none.
    const qint64 stable = std::max<qint64>(products - expired - expiring, 0);
    co_return StatisticsData::empty({
        .clientsCount = clients,
        .stockValue = stock.stockValue,
        .expiringProductsCount = expiring,
        .expiredProductsCount = expired,
        .expiringRequestsCount = expiringReqs,
        .expiredRequestsCount = expiredReqs,
        .allValidRequestsCount = valid,
        .productsCount = products,
        .inventoryStatus = {InventoryStatusData::calculate(expired, ExpirationStatus::expired, products),
                            InventoryStatusData::calculate(expiring, ExpirationStatus::warning, products),
                            InventoryStatusData::calculate(stable, ExpirationStatus::stable, products)},
    });
}

StatisticsData StatisticsService::combine(const StatisticsData& inventory, const StatisticsData& period) {
    const double stock = inventory.stockValue();
    // No stock value to compare with (or not a number): no rate rather than a made-up one.
    const std::optional<double> rate =
        stock > 0 ? std::optional(period.totalCost() / stock * kYearlyTurnoverFactor) : std::nullopt;
    StatisticsData combined = period.copyWith({
        .clientsCount = inventory.clientsCount(),
        .stockValue = stock,
        .expiringProductsCount = inventory.expiringProductsCount(),
        .expiredProductsCount = inventory.expiredProductsCount(),
        .expiringRequestsCount = inventory.expiringRequestsCount(),
        .expiredRequestsCount = inventory.expiredRequestsCount(),
        .allValidRequestsCount = inventory.allValidRequestsCount(),
        .productsCount = inventory.productsCount(),
        .turnoverRate = rate,
    });
    // The inventory's own breakdown, not a copy of it.
    combined.inventoryStatus_ = inventory.inventoryStatus_;
    return combined;
}

engine::Stream<StatisticsData> StatisticsService::getStatistics(DateTimeRange range) {
    return engine::Stream<StatisticsData>(
        [range](const engine::SinkPtr<StatisticsData>& down) { StatisticsRun::start(range, down); });
}
