#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QLocale>
#include <QString>
#include <chrono>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/date_time.h"
#include "extensions/date_time_range.h"
#include "extensions/my_humanize_options.h"

// Waits, words and ranges made from a duration (a signed span in microseconds).
class MyDuration {
public:
    using Duration = std::chrono::microseconds;

    // Completes after the duration (at once when it is not positive).
    static QCoro::Task<> delay(Duration duration);

    static QCoro::Task<> delayed(Duration duration) { return delay(duration); }
    // Completes after the duration with the result of the computation, run at
    // that moment; its exception fails the task.
    template <class Computation>
    static QCoro::Task<std::invoke_result_t<Computation>> delayed(Duration duration,
                                                                  Computation computation) {
        auto waiting = delay(duration);
        co_await std::move(waiting);
        co_return computation();
    }

    // The duration in words, such as "2 months, 1 week", with the digits 0 to 9.
    // length: only the first `length` units that fit (see unitsByNUnits);
    // locale: the language, the interface's by default; a language without
    // words of its own gets English.
    static QString format(Duration duration, std::optional<int> length = std::nullopt,
                          std::optional<QLocale> locale = std::nullopt,
                          std::optional<MyHumanizeOptions> options = std::nullopt);

    // At most n units, largest first, each strictly shorter than the duration,
    // with a year of 365 days and a month of 30.
    static QList<HumanizeUnit> unitsByNUnits(Duration duration, int n);

    // From end minus the duration to end.
    static DateTimeRange toDateTimeRange(Duration duration, const engine::DateTime& end);
};
