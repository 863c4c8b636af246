#pragma once

#include <QMetaType>
#include <QtGlobal>
#include <compare>

namespace engine {

// The database's stored instant: whole seconds since 1970-01-01 UTC and a
// nanosecond part. We keep microseconds inside, so the nanosecond part is
// always a multiple of 1,000.
class Timestamp {
public:
    Timestamp() = default;  // the epoch
    static Timestamp fromMicrosecondsSinceEpoch(qint64 microseconds) { return Timestamp(microseconds); }

    qint64 microsecondsSinceEpoch() const { return us_; }
    // Rounded toward minus infinity, so the nanosecond part is never negative.
    qint64 seconds() const { return us_ / kPerSecond - (us_ % kPerSecond < 0); }
    int nanoseconds() const { return static_cast<int>(us_ - seconds() * kPerSecond) * 1000; }

    // Ordered by instant, for range conditions and query cursors.
    auto operator<=>(const Timestamp& other) const = default;

private:
    static constexpr qint64 kPerSecond = 1'000'000;
    explicit Timestamp(qint64 us) : us_(us) {}

    qint64 us_ = 0;
};

}  // namespace engine

Q_DECLARE_METATYPE(engine::Timestamp)
