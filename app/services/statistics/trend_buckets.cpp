#include "services/statistics/trend_buckets.h"

#include <QDateTime>
#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "extensions/date_time_range_extension.h"

using engine::DateTime;

namespace {

constexpr qint64 kMicrosecondsPerMillisecond = 1000;
// Local hours begin on a quarter-hour of UTC in every time zone.
constexpr qint64 kQuarterHour = 15LL * 60 * 1000 * kMicrosecondsPerMillisecond;

// A chart point's calendar hour or day, read as the point stands.
struct CalendarKey {
    qint64 day = 0;  // Julian day
    int hour = -1;   // -1 for a whole day

    auto operator<=>(const CalendarKey&) const = default;
    QDate date() const { return QDate::fromJulianDay(day); }
};

CalendarKey keyOfPoint(const DateTime& point, bool hourly) {
    const QDateTime calendar = point.toQDateTime();
    return {calendar.date().toJulianDay(), hourly ? calendar.time().hour() : -1};
}

// The local calendar hour of an instant, as a request's creation date reads it.
CalendarKey localHourAt(qint64 microseconds) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(microseconds / kMicrosecondsPerMillisecond);
    return {local.date().toJulianDay(), local.time().hour()};
}

struct Span {
    qint64 from = 0;
    qint64 to = 0;  // excluded; empty when equal to `from`
};

qint64 localStartOfDay(const QDate& date) {
    return date.startOfDay(Qt::LocalTime).toMSecsSinceEpoch() * kMicrosecondsPerMillisecond;
}

// The instants whose local time falls in the key's hour or day. `dayAfter`
// keeps the start of the day after the last day asked for: days come in
// order, and each conversion reads the time zone.
Span localSpanOf(const CalendarKey& key, std::optional<std::pair<qint64, qint64>>& dayAfter) {
    if (key.hour < 0) {
        const qint64 from =
            dayAfter && dayAfter->first == key.day ? dayAfter->second : localStartOfDay(key.date());
        const qint64 to = localStartOfDay(key.date().addDays(1));
        dayAfter = std::pair(key.day + 1, to);
        return {from, to};
    }
    // Walk out from the hour's start by quarter hours while the local hour
    // stays the same: an hour met twice is one span, a skipped one none.
    const QDateTime guess(key.date(), QTime(key.hour, 0), Qt::LocalTime);
    qint64 at = guess.toMSecsSinceEpoch() * kMicrosecondsPerMillisecond;
    at -= ((at % kQuarterHour) + kQuarterHour) % kQuarterHour;
    if (localHourAt(at) != key) return {at, at};
    qint64 from = at;
    while (localHourAt(from - kQuarterHour) == key) from -= kQuarterHour;
    qint64 to = at + kQuarterHour;
    while (localHourAt(to) == key) to += kQuarterHour;
    return {from, to};
}

engine::Timestamp timestampAt(qint64 microseconds) {
    return engine::Timestamp::fromMicrosecondsSinceEpoch(microseconds);
}

}  // namespace

TrendBuckets TrendBuckets::of(const DateTimeRange& range, const QString& field) {
    const bool hourly = DateTimeRangeExtension::isShortDuration(range);
    TrendBuckets made{DateTimeRangeExtension::dates(range), {field, {}}, {}};
    const QList<DateTime>& points = made.points;

    // Each distinct key once, with the points it counts for, in time order.
    std::map<CalendarKey, QList<qsizetype>> pointsByKey;
    for (qsizetype i = 0; i < points.size(); ++i) pointsByKey[keyOfPoint(points[i], hourly)] << i;
    std::vector<std::pair<Span, QList<qsizetype>>> spans;
    std::optional<std::pair<qint64, qint64>> dayAfter;
    for (const auto& [key, indexes] : pointsByKey) {
        const Span span = localSpanOf(key, dayAfter);
        if (span.to > span.from) spans.emplace_back(span, indexes);
    }
    std::ranges::sort(spans, {}, [](const auto& entry) { return entry.first.from; });

    // The range itself, its end included, bounds the outer gaps.
    const qint64 rangeFrom = range.start.microsecondsSinceEpoch();
    const qint64 rangeTo = std::max(range.end.microsecondsSinceEpoch(), rangeFrom) + 1;
    qint64 reached = std::min(rangeFrom, spans.empty() ? rangeFrom : spans.front().first.from);
    made.buckets.boundaries << timestampAt(reached);
    const auto close = [&](qint64 to, QList<qsizetype> indexes) {
        made.buckets.boundaries << timestampAt(to);
        made.pointsOf << std::move(indexes);
        reached = to;
    };
    for (const auto& [span, indexes] : spans) {
        if (span.from > reached) close(span.from, {});
        close(span.to, indexes);
    }
    if (rangeTo > reached) close(rangeTo, {});
    return made;
}
