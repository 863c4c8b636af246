/*
 * Turns durations into calendar parts and back, and moves dates by them. A stored duration is a
 * plain count of microseconds built from mean year and month lengths, so parts() has to recover
 * the years and months with a tolerance. addTo() goes through parts() and then steps the real
 * calendar, while between() measures two dates on that same local calendar. words() takes parts
 * from either source and writes the ones above zero.
 */
#include "extensions/calendar_duration.h"

#include <QDate>
#include <QStringList>
#include <algorithm>

#include "extensions/duration_words.h"
#include "extensions/my_string.h"
#include "utils/local_s.h"
#include "utils/my_locale.h"

using namespace std::chrono_literals;

// Twelve months make exactly one kYear, so (0, 12, 0) reads back as 1 year. parts() is not an
// exact inverse: (0, 0, 30) reads back as 1 month.
CalendarDuration::Duration CalendarDuration::of(qint64 years, qint64 months, qint64 days) {
    return years * kYear + months * kMonth + days * kDay;
}

CalendarDuration::Parts CalendarDuration::parts(Duration duration) {
    Duration rest = duration < Duration::zero() ? -duration : duration;
    Parts parts;
    if (rest >= kDay) {
        // The added day lets slightly short spans count: 365 days plus one is 366, over 365.25, so
        // 1 year. Taking off the full year then leaves a negative rest, which the clamp turns into
        // zero.
        parts.years = (rest + kDay) / kYear;
        rest = std::max<Duration>(Duration::zero(), rest - parts.years * kYear);
        parts.months = (rest + kDay) / kMonth;
        rest = std::max<Duration>(Duration::zero(), rest - parts.months * kMonth);
    }
    // Hours left over by the mean lengths of years and months mean nothing.
    if (parts.calendar()) {
        // Rounds to the nearest day: 45 days give 1 month and a rest of 14.5625 days, read as 15.
        // Hours and minutes stay zero.
        parts.days = (rest + kDay / 2) / kDay;
        return parts;
    }
    // Reached only without years or months, so these lengths are exact: 36.5 hours give 1 day, 12
    // hours and 30 minutes. Seconds are dropped.
    parts.days = rest / kDay;
    rest -= parts.days * kDay;
    parts.hours = rest / Duration(1h);
    rest -= parts.hours * Duration(1h);
    parts.minutes = rest / Duration(1min);
    return parts;
}

CalendarDuration::Parts CalendarDuration::between(const engine::DateTime& from, const engine::DateTime& to) {
    if (!to.isAfter(from)) return {};
    // Only the dates count from here on, so 23:00 to 01:00 the next day is one day.
    const QDate first = from.toLocal().toQDateTime().date();
    const QDate last = to.toLocal().toQDateTime().date();
    int months = (last.year() - first.year()) * 12 + (last.month() - first.month());
    // A month counts once its day is reached (the 31st reaches the month's end).
    if (months > 0 && first.addMonths(months) > last) --months;
    months = std::max(months, 0);
    // From 10 January 2024 to 15 March 2025 there are 14 months, giving 1 year, 2 months and the 5
    // days after 10 March.
    return {.years = months / 12, .months = months % 12, .days = first.addMonths(months).daysTo(last)};
}

engine::DateTime CalendarDuration::addTo(const engine::DateTime& from, Duration duration) {
    const Parts read = parts(duration);
    // Without years or months there is no calendar step to take, so the exact length is added,
    // seconds included.
    if (duration < Duration::zero() || !read.calendar()) return from.add(duration);
    const engine::DateTime local = from.toLocal();
    // Qt shortens the day to fit the target month: 31 January plus one month is the last day of
    // February.
    const QDateTime moved = local.toQDateTime().addMonths(int(read.years * 12 + read.months));
    // Below the millisecond the calendar does not see: kept as it was.
    const engine::DateTime landed =
        engine::DateTime::fromQDateTime(moved).add(Duration(local.microsecondsSinceEpoch() % 1000));
    return landed.add(read.days * kDay);
}

QString CalendarDuration::words(const Parts& parts, std::optional<QLocale> locale) {
    const QString language = MyLocale::durationLocale(locale.value_or(LocalS::locale().value()));
    QStringList shown;
    const auto add = [&](HumanizeUnit unit, qint64 count) {
        // Skipping zero counts here keeps the separator from appearing around missing parts.
        if (count > 0)
            shown << DurationWords::number(language, count) + u' ' +
                         DurationWords::unitWord(language, unit, count);
    };
    add(HumanizeUnit::year, parts.years);
    add(HumanizeUnit::month, parts.months);
    add(HumanizeUnit::day, parts.days);
    add(HumanizeUnit::hour, parts.hours);
    add(HumanizeUnit::minute, parts.minutes);
    // The digits 0 to 9 in every language, as the app's other figures.
    return MyString::toArabicNumbers(shown.join(QStringLiteral(", ")));
}
