#pragma once

#include <QList>
#include <QString>

#include "engine/async/stream.h"
#include "extensions/date_time_range.h"
#include "models/product_request.h"

// The requests of a period, newest first (the statistics' recent activity),
// as a live source read a page at a time: a table shows what it has read and
// asks for more as it scrolls, so a record never holds a year of requests.
// No store: no requests.
struct RecentActivity {
    QString storeId;
    DateTimeRange range;

    // The first `limit` requests, now and after each change. Requests that
    // cannot be read are left out and logged once per stream.
    engine::Stream<QList<ProductRequest>> requests(int limit) const;

    bool operator==(const RecentActivity& other) const = default;
};
