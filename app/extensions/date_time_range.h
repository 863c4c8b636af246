#pragma once

#include "engine/date_time.h"

// A span of time between two moments, as the statistics pick it.
struct DateTimeRange {
    engine::DateTime start;
    engine::DateTime end;

    bool operator==(const DateTimeRange& other) const = default;
};
