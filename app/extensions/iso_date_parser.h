#pragma once

#include <QString>
#include <optional>

#include "engine/date_time.h"

// Reads ISO-8601 dates: a date alone, or a date and a time (separated by "T"
// or a blank, fractions of a second down to the microsecond) with an optional
// "Z" or zone offset. With a zone the result is in UTC, else in local time.
class IsoDateParser {
public:
    // Nothing when the text is not such a date or names no real day or time.
    static std::optional<engine::DateTime> parse(const QString& text);
};
