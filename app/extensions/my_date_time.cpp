/*
 * Converts dates between their stored form, the engine's date-time and display text. Reading
 * accepts several stored kinds, while writing gives either a timestamp or the server-time marker.
 * The text functions each take a cached formatter for their pattern and the current language, then
 * turn the digits into 0 to 9.
 */
#include "extensions/my_date_time.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "engine/values/field_value.h"
#include "extensions/iso_date_parser.h"
#include "extensions/my_string.h"
#include "utils/local_s.h"

using engine::DateTime;

std::optional<DateTime> MyDateTime::toDate(const QVariant& stored, bool nullable) {
    const bool absent = !stored.isValid() || stored.typeId() == QMetaType::Nullptr;
    // The nullable flag matters only for absent values. An unreadable text, even an empty one,
    // still becomes the current time further down.
    if (absent) return nullable ? std::nullopt : std::optional(DateTime::now());
    if (stored.metaType() == QMetaType::fromType<engine::Timestamp>())
        return DateTime::fromMicrosecondsSinceEpoch(
            stored.value<engine::Timestamp>().microsecondsSinceEpoch());
    if (stored.typeId() == QMetaType::QString)
        return IsoDateParser::parse(stored.toString()).value_or(DateTime::now());
    if (stored.metaType() == QMetaType::fromType<DateTime>()) return stored.value<DateTime>();
    // Names the offending type, so a number stored in a date field shows up in the error instead
    // of turning into a wrong date.
    throw std::invalid_argument(
        std::string("A stored date must be a timestamp, a text or a date-time, not ") +
        stored.metaType().name());
}

QVariant MyDateTime::toDB(const DateTime& dateTime, bool serverTime) {
    // The marker replaces the date altogether; the dateTime argument is ignored in this case.
    if (serverTime) return QVariant::fromValue(engine::FieldValue::serverTimestamp());
    return QVariant::fromValue(toTimestamp(dateTime));
}

engine::Timestamp MyDateTime::toTimestamp(const DateTime& dateTime) {
    return engine::Timestamp::fromMicrosecondsSinceEpoch(dateTime.microsecondsSinceEpoch());
}

namespace {

// The formatter of the pattern in the interface language, made once per
// thread: making an ICU formatter costs far more than formatting, and lists
// format dates row after row; a formatter is not shared between threads.
DateFormater formaterInLanguage(const QString& pattern) {
    // The language is part of the key, so after a change of language the next call finds or makes
    // another entry, and the old one stays for a switch back.
    thread_local std::map<std::pair<QString, QString>, DateFormater> made;
    const std::pair<QString, QString> key{pattern, LocalS::languageCode()};
    auto found = made.find(key);
    // The formatter is built before it is inserted, so a pattern that ICU refuses throws and
    // leaves no entry behind.
    if (found == made.end()) found = made.emplace(key, DateFormater(key.first, key.second)).first;
    // The copy handed out still shares its ICU object with the cached entry, so it should stay on
    // the thread that asked for it.
    return found->second;
}

}  // namespace

QString MyDateTime::formatDate(const DateTime& dateTime) {
    // The formatter writes the language's own digits; they are converted only once the text is
    // finished, leaving month names in the language.
    return MyString::toArabicNumbers(dateFormater().format(dateTime));
}

QString MyDateTime::formatTime(const DateTime& dateTime) {
    return MyString::toArabicNumbers(timeFormater().format(dateTime));
}

QString MyDateTime::formatedGraphDay(const DateTime& dateTime) {
    return MyString::toArabicNumbers(graphFormaterDay().format(dateTime));
}

QString MyDateTime::formatedGraphHoure(const DateTime& dateTime) {
    return MyString::toArabicNumbers(graphFormaterHoure().format(dateTime));
}

DateFormater MyDateTime::dateFormater() {
    return formaterInLanguage(QStringLiteral("dd-MM-yyyy"));
}

DateFormater MyDateTime::timeFormater() {
    return formaterInLanguage(QStringLiteral("HH:mm:ss \U0001F552 dd-MM-yyyy"));
}

DateFormater MyDateTime::graphFormaterDay() {
    return formaterInLanguage(QStringLiteral("dd MMM"));
}

DateFormater MyDateTime::graphFormaterHoure() {
    return formaterInLanguage(QStringLiteral("HH:mm"));
}

bool MyDateTime::isSameDayDate(const DateTime& dateTime, const DateTime& other) {
    // One instant can give two different days: 23:30 in UTC is 01:30 the next day in a local zone
    // two hours ahead, and the two compare as different.
    return dateTime.toQDateTime().date() == other.toQDateTime().date();
}

bool MyDateTime::isSameHoure(const DateTime& dateTime, const DateTime& other) {
    // The day is compared too, so 14:05 and 14:55 match on one date but not across two.
    return isSameDayDate(dateTime, other) && dateTime.hour() == other.hour();
}
