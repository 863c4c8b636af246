#pragma once

#include <QLocale>
#include <QString>
#include <chrono>
#include <optional>

#include "engine/date_time.h"

// A validity read and set in years, months and days: one reading of a
// duration for the product editor, the duration picker, the request editor
// and the certificate. Stored durations count a year as 365.25 days and a
// month as a twelfth of it (half a year is 15,778,800 seconds); a request
// made from one expires after as many calendar years, months and days, so
// its span between its dates reads as the duration does.
class CalendarDuration {
public:
    using Duration = std::chrono::microseconds;

    static constexpr Duration kYear = std::chrono::seconds(31'557'600);
    static constexpr Duration kMonth = std::chrono::seconds(2'629'800);
    static constexpr Duration kDay = std::chrono::hours(24);

    struct Parts {
        qint64 years = 0;
        qint64 months = 0;
        qint64 days = 0;
        qint64 hours = 0;
        qint64 minutes = 0;
        bool operator==(const Parts&) const = default;
        bool calendar() const { return years > 0 || months > 0; }
    };

    static Duration of(qint64 years, qint64 months, qint64 days);
    // The duration's parts, largest first. Within a day of a whole number of
    // years or months counts as that (the old day dial set a year as 365
    // days); below a month, after whole years or months, the nearest whole
    // day; else days, hours and minutes. A negative duration reads by its length.
    static Parts parts(Duration duration);
    // The span between two dates on the local calendar: whole years and
    // months, then the days left; all zero when `to` is not after `from`.
    static Parts between(const engine::DateTime& from, const engine::DateTime& to);
    // `from` moved on by the duration as it reads: calendar years and months,
    // then days; a duration under a month moves on by itself.
    static engine::DateTime addTo(const engine::DateTime& from, Duration duration);

    // The parts that are not zero in words of the language ("1 year, 6
    // months", digits 0 to 9), the interface's by default; empty when all are zero.
    static QString words(const Parts& parts, std::optional<QLocale> locale = std::nullopt);
    static QString words(Duration duration, std::optional<QLocale> locale = std::nullopt) {
        return words(parts(duration), std::move(locale));
    }
};
