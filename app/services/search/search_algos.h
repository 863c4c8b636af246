#pragma once

#include <QString>

#include "services/search/seach_resulte.h"

// Matching on the device, for lists that are already loaded.
class SearchAlgos {
public:
    SearchAlgos() = delete;

    // Finds the pattern's characters in the text in order, ignoring case, and
    // scores the match: letters right after a match, after a separator ("_" or
    // " ") or at a lower-to-upper case change score higher; unmatched letters
    // and a late first letter cost points. Works on UTF-16 units.
    static SeachResulte fuzzyMatch(const QString& pattern, const QString& text);
};
