#pragma once

#include <QString>
#include <memory>

#include "engine/date_time.h"

// A date pattern bound to one language's CLDR date data (month names, digits).
// The text keeps the language's own digits; callers that show it convert them.
class DateFormater {
public:
    DateFormater(const QString& pattern, const QString& languageCode);
    ~DateFormater();

    // The calendar fields of the date-time as it stands (UTC or local).
    QString format(const engine::DateTime& dateTime) const;

private:
    struct Icu;
    std::shared_ptr<const Icu> icu_;
};
