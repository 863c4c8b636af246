/*
 * Converts between a microsecond count since the epoch and calendar fields. QDateTime does the
 * calendar work in milliseconds, and the microseconds below that are split off before and added
 * back after. The UTC flag changes only how the instant is read, not the count.
 */
#include "engine/date_time.h"

namespace engine {
namespace {

// Division and remainder that round toward minus infinity, so instants
// before the epoch split into fields correctly.
qint64 floorDiv(qint64 a, qint64 b) {
    // C++ division truncates toward zero, so one is taken off when there is a remainder and the
    // signs differ: -1 / 1000 gives 0, corrected to -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
qint64 floorMod(qint64 a, qint64 b) {
    // Never negative for a positive divisor: -1 by 1000 gives -1 - (-1000) = 999, so one
    // microsecond before the epoch is millisecond -1 plus 999 microseconds.
    return a - floorDiv(a, b) * b;
}

DateTime fromFields(Qt::TimeSpec spec, int year, int month, int day, int hour, int minute, int second,
                    int millisecond, int microsecond) {
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    // The empty result is the default DateTime, so it is marked UTC even when local fields were
    // asked for.
    if (!date.isValid() || !time.isValid() || microsecond < 0 || microsecond > 999) return {};
    const qint64 ms = QDateTime(date, time, spec).toMSecsSinceEpoch();
    return DateTime::fromMicrosecondsSinceEpoch(ms * 1000 + microsecond, spec == Qt::UTC);
}

}  // namespace

DateTime DateTime::now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return DateTime(std::chrono::duration_cast<Microseconds>(since).count(), false);
}

DateTime DateTime::fromMicrosecondsSinceEpoch(qint64 microseconds, bool isUtc) {
    return DateTime(microseconds, isUtc);
}

DateTime DateTime::fromQDateTime(const QDateTime& dateTime) {
    // Any spec other than UTC, such as a fixed offset, keeps its instant but is read in local time
    // afterwards.
    return DateTime(dateTime.toMSecsSinceEpoch() * 1000, dateTime.timeSpec() == Qt::UTC);
}

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       int microsecond) {
    return fromFields(Qt::UTC, year, month, day, hour, minute, second, millisecond, microsecond);
}

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second, int millisecond,
                         int microsecond) {
    return fromFields(Qt::LocalTime, year, month, day, hour, minute, second, millisecond, microsecond);
}

qint64 DateTime::millisecondsSinceEpoch() const {
    return floorDiv(us_, 1000);
}

int DateTime::microsecond() const {
    return static_cast<int>(floorMod(us_, 1000));
}

QDateTime DateTime::calendar() const {
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(), utc_ ? Qt::UTC : Qt::LocalTime);
}

QString DateTime::toString() const {
    const QDateTime fields = calendar();
    QString text = fields.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Padded to three digits because it directly follows the milliseconds: 123 ms and 45 µs read
    // ".123045".
    if (microsecond() != 0) text += QStringLiteral("%1").arg(microsecond(), 3, 10, QLatin1Char('0'));
    if (utc_) text += 'Z';
    return text;
}

}  // namespace engine
