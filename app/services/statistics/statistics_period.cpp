// The period side of the statistics: the live query of the requests created
// within a range, and the figures made from them.

#include <QHash>
#include <QSet>
#include <array>
#include <memory>

#include "engine/parallel_for.h"
#include "extensions/date_time_range_extension.h"
#include "extensions/my_date_time.h"
#include "services/database/collection_reference.h"
#include "services/statistics/statistics_service.h"
#include "utils/file_logger.h"
#include "utils/money.h"

using namespace Qt::Literals::StringLiterals;
using engine::DateTime;
using engine::db::FilterOp;

namespace {

// The chart point a moment falls on: its calendar day, and hour for hourly
// points, read as the moment stands (UTC or local), as the range's comparison reads it.
qint64 chartKeyOf(const DateTime& moment, bool hourly) {
    const QDateTime calendar = moment.toQDateTime();
    const qint64 day = calendar.date().toJulianDay();
    return hourly ? day * 24 + calendar.time().hour() : day;
}

// Chart keys of requests that come newest first, many to a day: the bounds of
// the last calendar day met answer the next request of that day without a
// time-zone conversion. Hourly keys (short ranges, few requests) are read
// one by one.
class ChartKeys {
public:
    explicit ChartKeys(bool hourly) : hourly_(hourly) {}

    qint64 of(const DateTime& moment) {
        if (hourly_) return chartKeyOf(moment, true);
        const qint64 at = moment.microsecondsSinceEpoch();
        if (moment.isUtc() == utc_ && at >= from_ && at < to_) return day_;
        const QDateTime calendar = moment.toQDateTime();
        const QDate date = calendar.date();
        day_ = date.toJulianDay();
        utc_ = moment.isUtc();
        from_ = date.startOfDay(calendar.timeSpec()).toMSecsSinceEpoch() * 1000;
        to_ = date.addDays(1).startOfDay(calendar.timeSpec()).toMSecsSinceEpoch() * 1000;
        if (at < from_ || at >= to_) to_ = from_;  // bounds that do not hold it answer nothing
        return day_;
    }

private:
    bool hourly_;
    qint64 day_ = 0;
    bool utc_ = false;
    qint64 from_ = 0, to_ = 0;  // microseconds, the day's first one and the next day's; none at first
};

// Reading a request takes microseconds: below this many a thread of its own
// costs more than it saves.
constexpr qsizetype kRequestsPerThread = 256;

// The requests of the documents in their order, read on several threads when
// there are thousands; a document that cannot be read as a request is left
// out, and logged the first time this query meets it.
QList<ProductRequest> readablePeriodRequests(const QList<engine::db::DocumentSnapshot>& documents,
                                             QSet<QString>& reported) {
    const SharedOptional<User> auther = ProductRequest::signedInAuther();
    std::vector<std::optional<ProductRequest>> read(static_cast<std::size_t>(documents.size()));
    std::vector<QString> failures(read.size());
    engine::parallelFor(documents.size(), kRequestsPerThread, [&](qsizetype i) {
        const auto& document = documents[i];
        if (!document.data) return;
        try {
            read[i] = ProductRequest::fromJson(*document.data, auther);
        } catch (const std::exception& error) {
            failures[i] = QString::fromUtf8(error.what());
        }
    });
    QList<ProductRequest> requests;
    requests.reserve(documents.size());
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (read[i]) {
            requests << std::move(*read[i]);
            continue;
        }
        const QString& path = documents[i].path;
        if (!documents[i].data || reported.contains(path)) continue;
        reported.insert(path);
        FileLogger::log(u"Statistics: request %1 left out, it cannot be read: %2"_s.arg(path, failures[i]));
    }
    return requests;
}

}  // namespace

StatisticsData StatisticsService::periodRecord(const DateTimeRange& range, QList<ProductRequest> requests) {
    const QList<DateTime> points = DateTimeRangeExtension::dates(range);
    const bool hourly = DateTimeRangeExtension::isShortDuration(range);
    QList<SalesData> trend;
    trend.reserve(points.size());
    // Points that share a calendar hour or day (a clock change) each take its requests.
    QHash<qint64, QList<qsizetype>> pointsByKey;
    for (const DateTime& point : points) {
        pointsByKey[chartKeyOf(point, hourly)] << trend.size();
        trend << SalesData{.date = point};
    }

    // Sums in decimal, as the requests' own totals are: a period adds up to
    // what its requests show.
    Money sales, cost, vat;
    std::vector<std::array<Money, 3>> pointSums(trend.size());
    qint64 active = 0, cancelled = 0, done = 0;
    qint64 deliveryMicroseconds = 0;
    ChartKeys keys(hourly);
    for (ProductRequest& request : requests) {
        const Money total = request.total();
        const Money totalCost = request.totalCost();
        const Money vatTotal = request.vatTotal();
        sales += total;
        cost += totalCost;
        vat += vatTotal;
        switch (request.status) {
            case RequestStatus::pending:
            case RequestStatus::preparing:
            case RequestStatus::delivering:
                ++active;
                break;
            case RequestStatus::refused:
                ++cancelled;
                break;
            case RequestStatus::done:
                break;
        }
        if (request.doneDate) {
            deliveryMicroseconds += request.doneDate->difference(request.createdAt).count();
            ++done;
        }
        const auto found = pointsByKey.constFind(keys.of(request.createdAt));
        if (found == pointsByKey.cend()) continue;
        for (const qsizetype index : *found) {
            std::array<Money, 3>& sums = pointSums[std::size_t(index)];
            sums[0] += total;
            sums[1] += totalCost;
            sums[2] += vatTotal;
        }
    }
    for (qsizetype i = 0; i < trend.size(); ++i) {
        const auto& [pointSales, pointCost, pointVat] = pointSums[std::size_t(i)];
        trend[i].sales = pointSales.toDouble();
        trend[i].cost = pointCost.toDouble();
        trend[i].vat = pointVat.toDouble();
        trend[i].profit = (pointSales - pointCost).toDouble();
    }

    return StatisticsData::empty({
        .totalSales = sales.toDouble(),
        .totalCost = cost.toDouble(),
        .vatTotal = vat.toDouble(),
        .netProfit = (sales - cost).toDouble(),
        .totalOrders = requests.size(),
        .activeOrders = active,
        .cancelledOrders = cancelled,
        .avgDeliveryTime = StatisticsData::Duration(done > 0 ? deliveryMicroseconds / done : 0),
        .salesTrend = std::move(trend),
        .recentActivity = std::move(requests),
    });
}

engine::Stream<StatisticsData> StatisticsService::_getStatistics(DateTimeRange range, QString storeId) {
    const DatabaseQuery query =
        db().collection(u"stores/%1/requests"_s.arg(storeId))
            .where(u"createdAt"_s, FilterOp::GreaterOrEqual, MyDateTime::toDB(range.start))
            .where(u"createdAt"_s, FilterOp::LessOrEqual, MyDateTime::toDB(range.end))
            .orderBy(u"createdAt"_s, DatabaseQuery::Direction::Descending);
    auto reported = std::make_shared<QSet<QString>>();
    return query.snapshots().map([range, reported](const engine::db::QuerySnapshot& snapshot) {
        return periodRecord(range, readablePeriodRequests(snapshot.documents, *reported));
    });
}
