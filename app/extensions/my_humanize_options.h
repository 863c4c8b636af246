#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <optional>

// The units a duration is written in, largest first.
enum class HumanizeUnit { year, month, week, day, hour, minute, second, millisecond };

// Settings of the duration humaniser.
struct MyHumanizeOptions {
    static QList<HumanizeUnit> allUnits();

    QList<HumanizeUnit> units = allUnits();
    QString spacer = " ";
    QString delimiter = ", ";

    // New options with these units (or the receiver's); the spacer and the
    // delimiter go back to their defaults.
    MyHumanizeOptions copyWith(std::optional<QList<HumanizeUnit>> units = std::nullopt) const;

    // The duration in its single largest unit that is shorter than it, in the
    // interface language, with these options restricted to that unit.
    QString formatDuration(std::chrono::microseconds duration) const;
};
