#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "engine/database/query.h"
#include "engine/values/timestamp.h"

namespace engine::db {

// One figure computed over the documents of a query.
struct AggregateFigure {
    enum class Kind {
        Count,
        Sum,
        Average,
        // A sum of amounts of money in decimal, as a whole number of minor
        // units: each value taken as the decimal it is written as, rounded
        // half away from zero to `decimals` places, and added exactly (33.33
        // and 0.1 make 3343 with two decimals).
        MinorUnitSum,
    };
    Kind kind = Kind::Count;
    // The numeric field summed or averaged. Documents where the field is
    // missing or holds anything but a number (a text "12", a null, a
    // boolean) are skipped for sums and averages. A count without a field
    // counts every document; with one, those a sum of it would take.
    QString field;
    int decimals = 2;  // for a minor-unit sum, 0 to 9
    // When set, the value is a span instead: the microseconds from the
    // timestamp at `from` to the timestamp at `field` (a delivery's time from
    // "createdAt" to "doneDate"), taken only where both are timestamps. Not
    // for minor-unit sums.
    QString from{};
    // For a count of a field: only the documents whose field holds one of
    // these texts (the requests of some statuses).
    QStringList among{};
    // Any figure leaves out the documents whose text field `skipField` holds
    // one of `skipAmong` (a refused request earns and costs nothing); a
    // document without that text is kept.
    QString skipField{};
    QStringList skipAmong{};

    bool operator==(const AggregateFigure&) const = default;
};

// Splits the documents by the instant held in a timestamp field: bucket i is
// [boundaries[i], boundaries[i + 1]). The caller gives the boundaries, so a
// day or an hour is the user's local one also across daylight-saving changes
// (a day of 23 or 25 hours). Documents outside every bucket, or whose field
// is not a timestamp, are left out.
struct TimeBuckets {
    QString field;
    QList<Timestamp> boundaries;  // strictly ascending, at least two

    bool operator==(const TimeBuckets&) const = default;
};

// Figures over the documents a query matches: its filters apply, its order
// and limit do not (cursors are refused, as they have no meaning without
// an order).
struct AggregateQuery {
    Query query;
    QList<AggregateFigure> figures;
    std::optional<TimeBuckets> buckets;
};

// The rules an aggregate's figures and buckets follow, shared by the database
// and its clients so a bad one is refused before it is sent: at least one
// figure; sums, averages and buckets on field paths, not the document id;
// 0 to 9 decimals for a minor-unit sum; at least two strictly ascending
// boundaries; no cursors. Throws DatabaseError(invalid-argument) naming what
// was wrong.
void checkAggregate(const AggregateQuery& aggregate);

// One row of values per bucket, in order (one row without buckets), and in
// each one value per figure: a count and a minor-unit sum are qint64; a sum
// is a qint64 while every value summed is an integer (exact) and a double
// otherwise; sums of nothing are 0; an average is a double, or an invalid
// QVariant when nothing was averaged.
struct AggregateResult {
    QList<QVariantList> rows;

    // Equal only when every value has the same type and value: an integer
    // sum that becomes a decimal one is a change.
    bool operator==(const AggregateResult& other) const;
};

}  // namespace engine::db
