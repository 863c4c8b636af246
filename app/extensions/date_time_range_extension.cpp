#include "extensions/date_time_range_extension.h"

#include <algorithm>

#include "extensions/my_date_time.h"

using engine::DateTime;
using std::chrono::hours;

namespace {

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
    const qint64 length = range.end.difference(range.start).count();
    if (length < 0) return {};
    // The end belongs to the next day or hour only when nothing else does: a
    // week of whole days [A 00:00, A + 7 00:00] is seven days, not eight.
    const DateTime last = length > 0 ? range.end.subtract(std::chrono::microseconds(1)) : range.end;
    QList<DateTime> points;
    if (isShortDuration(range)) {
        const qint64 count = wholeUnitsIn({range.start, last}, hours(1)) + 1;
        for (qint64 i = 0; i < count; ++i) points << chartPointStart(range.start.add(i * hours(1)), true);
        // A start late in its hour can reach one hour further.
        if (chartPointStart(last, true) != points.constLast()) points << chartPointStart(last, true);
        return points;
    }
    // Calendar days, stepped by date: a day of 23 or 25 hours is one day.
    const auto make = range.start.isUtc() ? &DateTime::utc : &DateTime::local;
    const QDate lastDay = last.toQDateTime().date();
    for (QDate day = range.start.toQDateTime().date(); day <= lastDay; day = day.addDays(1))
        points << make(day.year(), day.month(), day.day(), 0, 0, 0, 0, 0);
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
