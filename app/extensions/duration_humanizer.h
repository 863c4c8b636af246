#pragma once

#include <QString>

#include "extensions/my_humanize_options.h"

// Writes a span of whole milliseconds in words, largest unit first.
class DurationHumanizer {
public:
    // Units that count 0 are left out; no unit left gives the empty text.
    // The counts keep the language's own digits.
    static QString humanize(qint64 milliseconds, const MyHumanizeOptions& options, const QString& language);
};
