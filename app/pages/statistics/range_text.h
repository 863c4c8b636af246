#pragma once

#include <QString>

#include "engine/date_time.h"
#include "extensions/date_time_range.h"

// The texts that name a statistics range. Both read the range an hour in
// from each end, so a range from midnight to midnight names its own days.
class RangeText {
public:
    // The header's: in the interface language with the digits 0 to 9, the
    // two dates on two lines, or one date when both fall on one day.
    static QString header(const DateTimeRange& range);
    // The time-frame selector's: in US English, "start - end" on one line, or one date.
    static QString selector(const DateTimeRange& range);
    // The date in the language's "yMMMd" form (e.g. "Mar 2, 2026").
    static QString shortDate(const engine::DateTime& date, const QString& languageCode);
};
