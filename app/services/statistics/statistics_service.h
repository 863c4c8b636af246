#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>

#include "engine/async/stream.h"
#include "engine/date_time.h"
#include "extensions/date_time_range.h"
#include "interceptors/cloud_functions_middleware.h"
#include "models/product_request.h"
#include "models/store.h"
#include "services/database/database.h"
#include "services/database/database_query.h"
#include "services/statistics/statistics_data.h"
#include "services/statistics/stock_value.h"
#include "services/statistics/trend_buckets.h"

// The statistics of the current store for a date range, live. Period figures
// come from the requests created within the range (added up again by the
// database on every change);
// inventory figures from counts made by the database and from the
// "stockValue" cloud function, refreshed on a request change once two
// minutes have passed since the last fetch. No state between calls.
class StatisticsService {
public:
    StatisticsService() = delete;

    using Clock = std::function<engine::DateTime()>;
    // Where "now" comes from (local time); tests put their own clock in place.
    static inline Clock clock = &engine::DateTime::now;
    // How long a stream waits for a current store before it fails.
    static inline std::chrono::milliseconds storeWait = std::chrono::seconds(20);

    static Database db();

    // The current store; throws "no store found" when there is none.
    static Store store();
    static QString storeId();

    // Counts of the store's documents, made by the database.
    static QCoro::Task<qint64> clientsCount(QString storeId);
    // Done requests not yet renewed.
    static QCoro::Task<qint64> allValidRequests(QString storeId);
    // Valid requests expiring after today 00:00 and at most 30 days after it.
    static QCoro::Task<qint64> expiringRequests(QString storeId);
    // Valid requests expired at or before today 00:00.
    static QCoro::Task<qint64> expiredRequests(QString storeId);
    // The same two windows for products; products without an expiry date are in neither.
    static QCoro::Task<qint64> expiringProducts(QString storeId);
    static QCoro::Task<qint64> expiredProducts(QString storeId);

    // The "stockValue" function, called with the user's token by POST.
    static HttpsCallable stockValueClouldFun();
    // Its answer for the store: the stock's value and the number of products.
    // Fails when a figure it gives cannot be read as a number.
    static QCoro::Task<StockValue> winStockValue(QString storeId);
    static QCoro::Task<StockValue> stockValue(QString storeId);

    // The inventory figures of the store (its period figures are zero); fails
    // with the first failure of its seven reads.
    static QCoro::Task<StatisticsData> _getInventoryStatistics(QString storeId);
    // The period figures of the store's requests created within the range
    // (both ends included), now and after each change, added up by the
    // database from the amounts and dates each request stores.
    static engine::Stream<StatisticsData> _getStatistics(DateTimeRange range, QString storeId);
    // The store's requests created within the range, both ends included:
    // what the period's figures add up and its activity lists.
    static DatabaseQuery periodRequests(const QString& storeId, const DateTimeRange& range);
    // The period record of the range's figures, bucket by bucket, as
    // _getStatistics gives it.
    static StatisticsData periodRecord(const DateTimeRange& range, const QString& storeId,
                                       const TrendBuckets& buckets,
                                       const engine::db::AggregateResult& period);
    // The period record with the inventory figures laid over it and the
    // turnover rate of the two: none when there is no stock value.
    static StatisticsData combine(const StatisticsData& inventory, const StatisticsData& period);

    // The combined figures of the current store for the range, live, until
    // the listener cancels. Waits up to 20 seconds for a store (else fails);
    // when the current store changes, starts over on the new store. A failed
    // read ends the stream with its error.
    static engine::Stream<StatisticsData> getStatistics(DateTimeRange range);
};
