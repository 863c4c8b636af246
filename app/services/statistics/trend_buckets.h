#pragma once

#include <QList>

#include "engine/database/aggregate.h"
#include "extensions/date_time_range.h"

// The chart points of a range as buckets of the requests' creation time, for
// the database to add up: a request counts for every point of its local
// calendar hour (short ranges) or day, as the chart reads it. Each distinct
// hour or day among the points is one bucket, as long as it really is (a day
// of 23 or 25 hours, an hour met twice when the clocks go back); buckets
// between and around them hold the range's other requests, so every request
// of the range falls in exactly one bucket and the buckets add up to the
// period's totals.
struct TrendBuckets {
    QList<engine::DateTime> points;  // the chart's, as DateTimeRangeExtension::dates gives them
    engine::db::TimeBuckets buckets;
    // For each bucket, the indexes of the chart points it counts for; none
    // for a bucket that only fills a gap.
    QList<QList<qsizetype>> pointsOf;

    static TrendBuckets of(const DateTimeRange& range, const QString& field);
};
