// The period side of the statistics: sums and counts of the requests created
// within a range, added up by the database over the values each request
// stores ("total", "totalCost", "vatTotal", its dates and status), live.
// Refused requests count as orders and cancellations, never as sales.

#include <array>
#include <memory>

#include "extensions/my_date_time.h"
#include "services/database/collection_reference.h"
#include "services/statistics/statistics_service.h"
#include "services/statistics/trend_buckets.h"
#include "utils/money.h"

using namespace Qt::Literals::StringLiterals;
using engine::db::AggregateFigure;
using engine::db::AggregateResult;
using engine::db::FilterOp;
using Kind = engine::db::AggregateFigure::Kind;

namespace {

// The figures of each bucket of the period, in this order.
enum PeriodFigure {
    // The values double as positions in a result row, so periodFigures must list its entries in
    // the same order. periodFigureCount stays last because it sizes the totals.
    requestCount,
    salesUnits,
    costUnits,
    vatUnits,
    doneCount,
    deliveryMicroseconds,
    activeCount,
    cancelledCount,
    periodFigureCount
};

QString statusName(RequestStatus::Value status) {
    return RequestStatus(status).name();
}

// A sum of money over the period: a refused request earned and cost nothing.
AggregateFigure amountEarned(const QString& field) {
    return {Kind::MinorUnitSum,
            field,
            Money::kMinorDecimals,
            {},
            {},
            u"status"_s,
            {statusName(RequestStatus::refused)}};
}

const QList<AggregateFigure>& periodFigures() {
    // Built on the first call and shared afterwards. The count and the sum over doneDate and
    // createdAt belong together: periodRecord divides the sum by the count to get the average
    // delivery time.
    static const QList<AggregateFigure> figures{
        {Kind::Count, {}},
        amountEarned(u"total"_s),
        amountEarned(u"totalCost"_s),
        amountEarned(u"vatTotal"_s),
        {Kind::Count, u"doneDate"_s, 0, u"createdAt"_s},
        {Kind::Sum, u"doneDate"_s, 0, u"createdAt"_s},
        {Kind::Count,
         u"status"_s,
         0,
         {},
         {statusName(RequestStatus::pending), statusName(RequestStatus::preparing),
          statusName(RequestStatus::delivering)}},
        {Kind::Count, u"status"_s, 0, {}, {statusName(RequestStatus::refused)}},
    };
    return figures;
}

// A row too short for the figure, or a value that is no number, reads as 0, since QList::value
// gives an empty QVariant past the end.
qint64 figureOf(const QVariantList& row, PeriodFigure figure) {
    return row.value(figure).toLongLong();
}

// Whole minor units as the amount they stand for: 8534 is 85.34.
static_assert(Money::kMinorDecimals == 2, "amounts are summed in hundredths");
double amountOf(qint64 minorUnits) {
    return double(minorUnits) / 100.0;
}

}  // namespace

// Row n holds the figures of bucket n. The totals are added from the rows, not from the trend
// points, so a bucket that feeds several points still counts once in them.
StatisticsData StatisticsService::periodRecord(const DateTimeRange& range, const QString& storeId,
                                               const TrendBuckets& buckets, const AggregateResult& period) {
    const QList<engine::DateTime>& points = buckets.points;
    // Starting at zero keeps a point in the trend even when no row adds to it.
    std::vector<std::array<qint64, 3>> pointUnits(std::size_t(points.size()), {0, 0, 0});
    std::array<qint64, periodFigureCount> totals{};
    for (qsizetype bucket = 0; bucket < period.rows.size(); ++bucket) {
        const QVariantList& row = period.rows[bucket];
        for (std::size_t figure = 0; figure < totals.size(); ++figure)
            totals[figure] += figureOf(row, PeriodFigure(figure));
        for (const qsizetype point : buckets.pointsOf.value(bucket)) {
            // The numbers in pointsOf must be valid indexes into points, as this access is not
            // checked.
            std::array<qint64, 3>& units = pointUnits[std::size_t(point)];
            units[0] += figureOf(row, salesUnits);
            units[1] += figureOf(row, costUnits);
            units[2] += figureOf(row, vatUnits);
        }
    }
    QList<SalesData> trend;
    trend.reserve(points.size());
    // Sums stay in whole minor units until here, so the profit is subtracted exactly before it is
    // converted: sales of 8534 and a cost of 5000 give 3534, shown as 35.34.
    for (qsizetype i = 0; i < points.size(); ++i) {
        const auto& [sales, cost, vat] = pointUnits[std::size_t(i)];
        trend << SalesData{.date = points[i],
                           .sales = amountOf(sales),
                           .cost = amountOf(cost),
                           .vat = amountOf(vat),
                           .profit = amountOf(sales - cost)};
    }
    // The check on this count keeps the average from dividing by zero. The division drops the
    // remainder: 7 microseconds over 2 requests give 3.
    const qint64 done = totals[doneCount];
    return StatisticsData::empty({
        .totalSales = amountOf(totals[salesUnits]),
        .totalCost = amountOf(totals[costUnits]),
        .vatTotal = amountOf(totals[vatUnits]),
        .netProfit = amountOf(totals[salesUnits] - totals[costUnits]),
        .totalOrders = totals[requestCount],
        .activeOrders = totals[activeCount],
        .cancelledOrders = totals[cancelledCount],
        .avgDeliveryTime = StatisticsData::Duration(done > 0 ? totals[deliveryMicroseconds] / done : 0),
        .salesTrend = std::move(trend),
        .recentActivity = RecentActivity{storeId, range},
    });
}

// Both bounds sit on createdAt, the field the trend buckets are laid over in _getStatistics, so
// filter and buckets cut by the same time.
DatabaseQuery StatisticsService::periodRequests(const QString& storeId, const DateTimeRange& range) {
    return db()
        .collection(u"stores/%1/requests"_s.arg(storeId))
        .where(u"createdAt"_s, FilterOp::GreaterOrEqual, MyDateTime::toDB(range.start))
        .where(u"createdAt"_s, FilterOp::LessOrEqual, MyDateTime::toDB(range.end));
}

engine::Stream<StatisticsData> StatisticsService::_getStatistics(DateTimeRange range, QString storeId) {
    const DatabaseQuery period = periodRequests(storeId, range);
    // Shared because the mapping below runs for snapshots that arrive after this call has
    // returned, and must read their rows by the same bucket layout the database was given.
    auto buckets = std::make_shared<const TrendBuckets>(TrendBuckets::of(range, u"createdAt"_s));
    return period.aggregateSnapshots(periodFigures(), buckets->buckets)
        .map([range, storeId, buckets](const AggregateResult& figures) {
            return periodRecord(range, storeId, *buckets, figures);
        });
}
