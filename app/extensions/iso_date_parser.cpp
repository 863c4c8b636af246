/*
 * Matches the whole text against one expression, then checks that the numbers name a real date and
 * time. Groups 1 to 3 hold the date, 4 to 7 the time and 8 to 11 the zone.
 */
#include "extensions/iso_date_parser.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

using engine::DateTime;

std::optional<DateTime> IsoDateParser::parse(const QString& text) {
    // Extended ("2025-03-05T14:07:09") and basic ("20250305T140709") forms.
    static const QRegularExpression iso(
        R"(^([0-9]{4})-?([0-9]{2})-?([0-9]{2}))"                                   // date
        R"((?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?)"  // time
        R"( ?(?:(Z)|([+-])([0-9]{2})(?::?([0-9]{2}))?)?)?$)",                      // zone
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = iso.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;

    // A group that did not take part reads as 0, so a date alone becomes midnight.
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    // The expression checks digits only; 30 February or hour 24 is refused here.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // Digits past the microsecond are dropped.
    const int fraction = match.captured(7).left(6).leftJustified(6, '0').toInt();

    const bool zoned = match.hasCaptured(8) || match.hasCaptured(9);
    const auto make = zoned ? &DateTime::utc : &DateTime::local;
    // The fraction counts microseconds: ".1234567" was cut to 123456, giving 123 ms and 456 µs.
    const DateTime fields = make(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                                 time.second(), fraction / 1000, fraction % 1000);
    if (!match.hasCaptured(9)) return fields;
    if (number(10) > 23 || number(11) > 59) return std::nullopt;
    const int offsetMinutes = (number(10) * 60 + number(11)) * (match.captured(9) == "-" ? -1 : 1);
    // The fields were built as UTC, so the offset is taken off: 14:00+02:00 becomes 12:00 UTC.
    return fields.subtract(std::chrono::minutes(offsetMinutes));
}
