#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <compare>

namespace engine {

// An instant with microsecond precision, read in UTC or in local time.
// QDateTime keeps milliseconds only; it is used here for the calendar alone.
class DateTime {
public:
    using Microseconds = std::chrono::microseconds;

    DateTime() = default;  // the epoch, UTC
    static DateTime now();
    static DateTime fromMicrosecondsSinceEpoch(qint64 microseconds, bool isUtc = false);
    static DateTime fromQDateTime(const QDateTime& dateTime);
    // From calendar fields read in UTC or local time; invalid fields give the epoch.
    static DateTime utc(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0, int microsecond = 0);
    static DateTime local(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                          int millisecond = 0, int microsecond = 0);

    qint64 microsecondsSinceEpoch() const { return us_; }
    qint64 millisecondsSinceEpoch() const;
    bool isUtc() const { return utc_; }
    DateTime toUtc() const { return fromMicrosecondsSinceEpoch(us_, true); }
    DateTime toLocal() const { return fromMicrosecondsSinceEpoch(us_, false); }

    int year() const { return calendar().date().year(); }
    int month() const { return calendar().date().month(); }
    int day() const { return calendar().date().day(); }
    int hour() const { return calendar().time().hour(); }
    int minute() const { return calendar().time().minute(); }
    int second() const { return calendar().time().second(); }
    int millisecond() const { return calendar().time().msec(); }
    // 0 to 999, below the millisecond.
    int microsecond() const;
    // 1 (Monday) to 7 (Sunday).
    int weekday() const { return calendar().date().dayOfWeek(); }

    DateTime add(Microseconds duration) const {
        return fromMicrosecondsSinceEpoch(us_ + duration.count(), utc_);
    }
    DateTime subtract(Microseconds duration) const { return add(-duration); }
    Microseconds difference(const DateTime& other) const { return Microseconds(us_ - other.us_); }
    bool isBefore(const DateTime& other) const { return us_ < other.us_; }
    bool isAfter(const DateTime& other) const { return us_ > other.us_; }
    bool isAtSameMomentAs(const DateTime& other) const { return us_ == other.us_; }

    // Equal when the same instant is read the same way (UTC or local).
    bool operator==(const DateTime& other) const = default;
    // Ordered by instant.
    std::strong_ordering operator<=>(const DateTime& other) const { return us_ <=> other.us_; }

    // The calendar fields at millisecond precision.
    QDateTime toQDateTime() const { return calendar(); }
    // "2025-03-01 14:05:09.123", three more digits when the microseconds are
    // not zero, and "Z" for UTC.
    QString toString() const;

private:
    DateTime(qint64 us, bool utc) : us_(us), utc_(utc) {}
    QDateTime calendar() const;

    qint64 us_ = 0;
    bool utc_ = true;
};

}  // namespace engine
