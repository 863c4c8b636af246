#pragma once

#include <QString>

#include "extensions/my_humanize_options.h"

// The humaniser's words: "en", "fr" and "ar"; any other language gets English.
class DurationWords {
public:
    // The unit's word for that count, singular or plural as the language wants.
    static QString unitWord(const QString& language, HumanizeUnit unit, qint64 count);
    // The count as the language writes it: Eastern-Arabic digits in Arabic.
    static QString number(const QString& language, qint64 count);
};
