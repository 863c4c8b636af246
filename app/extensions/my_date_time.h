#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "engine/date_time.h"
#include "engine/values/date_time_metatype.h"
#include "engine/values/timestamp.h"
#include "extensions/date_formater.h"

// How dates are stored in documents and shown on screens, documents and charts.
class MyDateTime {
public:
    // The date-time of a stored value: a timestamp (read as local time), an
    // ISO-8601 text, or a date-time already converted. An absent value (or an
    // explicit null) is nothing when nullable, else now, and so is a text that
    // cannot be read. Any other kind of value throws std::invalid_argument.
    static std::optional<engine::DateTime> toDate(const QVariant& stored, bool nullable = false);

    // The stored form: the server-time marker, or the timestamp of this instant.
    static QVariant toDB(const engine::DateTime& dateTime, bool serverTime = false);
    static engine::Timestamp toTimestamp(const engine::DateTime& dateTime);

    // "dd-MM-yyyy", "HH:mm:ss 🕒 dd-MM-yyyy", "dd MMM" and "HH:mm" in the
    // interface language, always with the digits 0 to 9.
    static QString formatDate(const engine::DateTime& dateTime);
    static QString formatTime(const engine::DateTime& dateTime);
    static QString formatedGraphDay(const engine::DateTime& dateTime);
    static QString formatedGraphHoure(const engine::DateTime& dateTime);

    // Formatters of those patterns, made anew at each call so that a change of
    // language shows at the next text. Their texts keep the language's digits.
    static DateFormater dateFormater();
    static DateFormater timeFormater();
    static DateFormater graphFormaterDay();
    static DateFormater graphFormaterHoure();

    // Calendar fields compared as each value stands: UTC and local values are
    // not brought to one zone first.
    static bool isSameDayDate(const engine::DateTime& dateTime, const engine::DateTime& other);
    static bool isSameHoure(const engine::DateTime& dateTime, const engine::DateTime& other);
};
