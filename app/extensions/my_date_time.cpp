#include "extensions/my_date_time.h"

#include <stdexcept>

#include "engine/values/field_value.h"
#include "extensions/iso_date_parser.h"
#include "extensions/my_string.h"
#include "utils/local_s.h"

using engine::DateTime;

std::optional<DateTime> MyDateTime::toDate(const QVariant& stored, bool nullable) {
    const bool absent = !stored.isValid() || stored.typeId() == QMetaType::Nullptr;
    if (absent) return nullable ? std::nullopt : std::optional(DateTime::now());
    if (stored.metaType() == QMetaType::fromType<engine::Timestamp>())
        return DateTime::fromMicrosecondsSinceEpoch(
            stored.value<engine::Timestamp>().microsecondsSinceEpoch());
    if (stored.typeId() == QMetaType::QString)
        return IsoDateParser::parse(stored.toString()).value_or(DateTime::now());
    if (stored.metaType() == QMetaType::fromType<DateTime>()) return stored.value<DateTime>();
    throw std::invalid_argument(
        std::string("A stored date must be a timestamp, a text or a date-time, not ") +
        stored.metaType().name());
}

QVariant MyDateTime::toDB(const DateTime& dateTime, bool serverTime) {
    if (serverTime) return QVariant::fromValue(engine::FieldValue::serverTimestamp());
    return QVariant::fromValue(toTimestamp(dateTime));
}

engine::Timestamp MyDateTime::toTimestamp(const DateTime& dateTime) {
    return engine::Timestamp::fromMicrosecondsSinceEpoch(dateTime.microsecondsSinceEpoch());
}

QString MyDateTime::formatDate(const DateTime& dateTime) {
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
    return DateFormater("dd-MM-yyyy", LocalS::languageCode());
}

DateFormater MyDateTime::timeFormater() {
    return DateFormater(QStringLiteral("HH:mm:ss \U0001F552 dd-MM-yyyy"), LocalS::languageCode());
}

DateFormater MyDateTime::graphFormaterDay() {
    return DateFormater("dd MMM", LocalS::languageCode());
}

DateFormater MyDateTime::graphFormaterHoure() {
    return DateFormater("HH:mm", LocalS::languageCode());
}

bool MyDateTime::isSameDayDate(const DateTime& dateTime, const DateTime& other) {
    return dateTime.toQDateTime().date() == other.toQDateTime().date();
}

bool MyDateTime::isSameHoure(const DateTime& dateTime, const DateTime& other) {
    return isSameDayDate(dateTime, other) && dateTime.hour() == other.hour();
}
