#include "extensions/date_time_range_extension.h"

#include <algorithm>

#include "extensions/my_date_time.h"

using engine::DateTime;
using std::chrono::hours;

namespace {

constexpr hours kChartDay{24};

// Whole units in the range's length, truncated.
qint64 wholeUnitsIn(const DateTimeRange& range, hours unit) {
    return range.end.difference(range.start).count() / std::chrono::microseconds(unit).count();
}

// The moment cut down to the start of its hour or day, read as it stands (UTC or local).
DateTime chartPointStart(const DateTime& moment, bool hour) {
    const auto make = moment.isUtc() ? &DateTime::utc : &DateTime::local;
    // One calendar reading: each costs a time-zone conversion.
    const QDateTime calendar = moment.toQDateTime();
    const QDate date = calendar.date();
    return make(date.year(), date.month(), date.day(), hour ? calendar.time().hour() : 0, 0, 0, 0, 0);
}

}  // namespace

bool DateTimeRangeExtension::isShortDuration(const DateTimeRange& range) {
    return wholeUnitsIn(range, hours(1)) < 25;
}

QList<DateTime> DateTimeRangeExtension::dates(const DateTimeRange& range) {
    const bool hourly = isShortDuration(range);
    const hours step = hourly ? hours(1) : kChartDay;
    const qint64 count = std::max<qint64>(wholeUnitsIn(range, step) + 1, 0);
    QList<DateTime> points;
    points.reserve(count);
    for (qint64 i = 0; i < count; ++i) points << chartPointStart(range.start.add(i * step), hourly);
    return points;
}

bool DateTimeRangeExtension::compareBaseOnDuration(const DateTimeRange& range, const DateTime& a,
                                                   const DateTime& b) {
    return isShortDuration(range) ? MyDateTime::isSameHoure(a, b) : MyDateTime::isSameDayDate(a, b);
}

DateTimeRange operator+(const DateTimeRange& range, DateTimeRangeExtension::Duration duration) {
    return {range.start.add(duration), range.end.add(duration)};
}

DateTimeRange operator-(const DateTimeRange& range, DateTimeRangeExtension::Duration duration) {
    return {range.start.subtract(duration), range.end.subtract(duration)};
}
