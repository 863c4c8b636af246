/*
 * Splits a millisecond count greedily over the requested units, each taking what the larger ones
 * left, and words each count through DurationWords.
 */
#include "extensions/duration_humanizer.h"

#include <algorithm>
#include <array>

#include "extensions/duration_words.h"

namespace {

// Calendar units at their mean lengths: a year of 365.25 days, a month of a
// twelfth of that.
constexpr std::array<qint64, 8> lengthInMilliseconds = {
    31'557'600'000, 2'629'800'000, 604'800'000, 86'400'000, 3'600'000, 60'000, 1'000, 1,
};

}  // namespace

QString DurationHumanizer::humanize(qint64 milliseconds, const MyHumanizeOptions& options,
                                    const QString& language) {
    QList<HumanizeUnit> units = options.units;
    // The length table is indexed by the enum value and runs from largest to smallest, so sorting
    // puts the largest unit first whatever order the options list.
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());

    qint64 remainder = milliseconds;
    QStringList pieces;
    for (const HumanizeUnit unit : units) {
        const qint64 length = lengthInMilliseconds[static_cast<size_t>(unit)];
        // With minutes and seconds, 90,000 ms give 1 and 30; with minutes alone, the last 30
        // seconds are dropped.
        const qint64 count = remainder / length;
        remainder -= count * length;
        if (count == 0) continue;
        pieces << DurationWords::number(language, count) + options.spacer +
                      DurationWords::unitWord(language, unit, count);
    }
    return pieces.join(options.delimiter);
}
