#include "extensions/my_duration.h"

#include <qcoro/qcorotimer.h>
#include <QTimer>
#include <array>

#include "extensions/duration_humanizer.h"
#include "extensions/my_string.h"
#include "utils/local_s.h"
#include "utils/my_locale.h"

using namespace std::chrono_literals;

namespace {

// The lengths that decide whether a unit fits a duration.
constexpr std::array<MyDuration::Duration, 8> fitLength = {
    24h * 365, 24h * 30, 24h * 7, 24h, 1h, 1min, 1s, 1ms,
};

}  // namespace

QCoro::Task<> MyDuration::delay(Duration duration) {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire early
    timer.setSingleShot(true);
    // Rounded up: the timer counts whole milliseconds and must not end early.
    timer.start(std::max(std::chrono::ceil<std::chrono::milliseconds>(duration), 0ms));
    co_await timer;
}

QString MyDuration::format(Duration duration, std::optional<int> length, std::optional<QLocale> locale,
                           std::optional<MyHumanizeOptions> options) {
    const QString language = MyLocale::durationLocale(locale.value_or(LocalS::locale().value()));
    const MyHumanizeOptions base = options.value_or(MyHumanizeOptions());
    const MyHumanizeOptions chosen =
        base.copyWith(length ? std::optional(unitsByNUnits(duration, *length)) : std::nullopt);
    // Truncated to whole milliseconds before the sign is dropped, so the
    // smallest duration cannot overflow.
    const qint64 milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    const QString text =
        DurationHumanizer::humanize(milliseconds < 0 ? -milliseconds : milliseconds, chosen, language);
    return MyString::toArabicNumbers(text);
}

QList<HumanizeUnit> MyDuration::unitsByNUnits(Duration duration, int n) {
    QList<HumanizeUnit> units;
    for (const HumanizeUnit unit : MyHumanizeOptions::allUnits()) {
        if (units.size() >= n) break;
        if (fitLength[static_cast<size_t>(unit)] < duration) units << unit;
    }
    return units;
}

DateTimeRange MyDuration::toDateTimeRange(Duration duration, const engine::DateTime& end) {
    return {end.subtract(duration), end};
}
