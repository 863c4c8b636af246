/*
 * Writes a date-time through an ICU pattern without letting ICU convert its time zone. The
 * constructor compiles the pattern once for a language. format() then copies the calendar fields
 * into a GMT calendar, matching the GMT zone set on the formatter, so the hour comes out as it was
 * read.
 */
#include "extensions/date_formater.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <stdexcept>

struct DateFormater::Icu {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

namespace {

icu::UnicodeString toIcu(const QString& text) {
    // Both sides hold UTF-16, so the units are copied as they are, with the length given
    // explicitly.
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

}  // namespace

DateFormater::DateFormater(const QString& pattern, const QString& languageCode) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(
        toIcu(pattern), icu::Locale(languageCode.toLatin1().constData()), status);
    // ICU warnings, such as falling back to another locale's data, are not failures and pass.
    if (U_FAILURE(status))
        throw std::runtime_error("No date format for \"" + pattern.toStdString() +
                                 "\": " + u_errorName(status));
    // The fields handed over are already read in the date-time's own zone.
    format->setTimeZone(*icu::TimeZone::getGMT());
    // Copies of a DateFormater share this one ICU object, which makes copying cheap.
    icu_ = std::make_shared<const Icu>(Icu{std::move(format)});
}

DateFormater::~DateFormater() = default;

QString DateFormater::format(const engine::DateTime& dateTime) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), status);
    const QDateTime fields = dateTime.toQDateTime();
    const QDate date = fields.date();
    const QTime time = fields.time();
    // A new ICU calendar starts at the current time; clearing it keeps those fields out of the
    // result.
    calendar.clear();
    // ICU counts months from 0, so March is passed as 2.
    calendar.set(date.year(), date.month() - 1, date.day(), time.hour(), time.minute(), time.second());
    calendar.set(UCAL_MILLISECOND, time.msec());
    icu::UnicodeString text;
    icu::FieldPosition position;
    icu_->format->format(calendar, text, position);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
