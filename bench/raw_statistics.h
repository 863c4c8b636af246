#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "bench/raw_database.h"
#include "bench/statistics_fixture_data.h"
#include "services/statistics/statistics_data.h"

// The figures of a statistics record in a form both sides can give.
struct StatisticsFigures {
    double sales = 0, cost = 0, vat = 0;
    qint64 orders = 0, active = 0, cancelled = 0, avgDeliveryMicroseconds = 0;
    // "yyyy-MM-dd" (local) → sales, cost, VAT of that day's requests; days with none left out.
    QMap<QString, std::array<double, 3>> days;
    QStringList recentIds;  // the first page of the activity, newest first
    qint64 clients = 0, products = 0;
    double stockValue = 0;
    qint64 expiredProducts = 0, expiringProducts = 0;
    qint64 validRequests = 0, expiredRequests = 0, expiringRequests = 0;

    // The record's figures with the first page of its activity.
    static StatisticsFigures of(const StatisticsData& record, const QList<ProductRequest>& recent);
    // Empty when the two agree (sums to a relative 1e-9), else what differs.
    QString differenceFrom(const StatisticsFigures& other) const;
};

// The same store in plain SQLite tables, one column per field used and the
// indexes the questions need; every figure is one aggregate query.
class RawStatistics {
public:
    RawStatistics(const QString& path, const StatisticsFixtureData& data);
    ~RawStatistics();

    // The figures of the range, with the ids of its newest `recentCount` requests.
    StatisticsFigures figures(const DateTimeRange& range, const engine::DateTime& today, int recentCount);

private:
    RawDatabase database_;
    struct Statements;
    std::unique_ptr<Statements> statements_;
};
