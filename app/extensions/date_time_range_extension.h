#pragma once

#include <QList>
#include <chrono>

#include "engine/date_time.h"
#include "extensions/date_time_range.h"

// How the statistics cut a date range into chart points.
class DateTimeRangeExtension {
public:
    using Duration = std::chrono::microseconds;

    // Shorter than 25 whole hours: drawn hour by hour, else day by day.
    static bool isShortDuration(const DateTimeRange& range);
    // The chart points of the range, oldest first: the start of every hour
    // (short ranges) or of every day it touches, the first at or before the
    // range's start.
    static QList<engine::DateTime> dates(const DateTimeRange& range);
    // Whether the two moments fall on the same chart point of the range:
    // the same hour for a short range, else the same day.
    static bool compareBaseOnDuration(const DateTimeRange& range, const engine::DateTime& a,
                                      const engine::DateTime& b);
};

// The range with both ends moved later or earlier by the duration.
DateTimeRange operator+(const DateTimeRange& range, DateTimeRangeExtension::Duration duration);
DateTimeRange operator-(const DateTimeRange& range, DateTimeRangeExtension::Duration duration);
