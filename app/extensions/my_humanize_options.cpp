/*
 * Supplies the default unit list, copies options with other units, and words a duration in one
 * unit by letting MyDuration first pick that unit and then format with it.
 */
#include "extensions/my_humanize_options.h"

#include "extensions/my_duration.h"

QList<HumanizeUnit> MyHumanizeOptions::allUnits() {
    using enum HumanizeUnit;
    // MyDuration::unitsByNUnits walks this list and stops after n units, so it must stay largest
    // first.
    return {year, month, week, day, hour, minute, second, millisecond};
}

MyHumanizeOptions MyHumanizeOptions::copyWith(std::optional<QList<HumanizeUnit>> newUnits) const {
    MyHumanizeOptions copy;
    copy.units = newUnits.value_or(units);
    return copy;
}

QString MyHumanizeOptions::formatDuration(std::chrono::microseconds duration) const {
    // Exactly 1h selects minute, since a unit must be strictly shorter than the duration.
    return MyDuration::format(duration, std::nullopt, std::nullopt,
                              copyWith(MyDuration::unitsByNUnits(duration, 1)));
}
