/*
 * Checks an aggregate request before it is used and compares aggregate results. checkAggregate
 * goes through the figures, then the query's cursors, then the buckets, and throws at the first
 * rule broken, so a normal return means these checks passed. Field names go through one helper
 * that relies on splitFieldPath for their syntax.
 */
#include "engine/database/aggregate.h"

#include <algorithm>

#include "engine/database/database_error.h"
#include "engine/database/paths.h"

namespace engine::db {
namespace {

[[noreturn]] void refuseAggregate(const QString& why) {
    throw DatabaseError(ErrorCode::InvalidArgument, why);
}

void requireAggregatedField(const QString& field, const char* role) {
    if (field == QLatin1String(kDocumentIdField))
        refuseAggregate(QStringLiteral("The document id cannot be %1").arg(QLatin1String(role)));
    // Called only for its throw; the segments are dropped. An empty field splits into one empty
    // segment, which is refused too.
    splitFieldPath(field);
}

}  // namespace

void checkAggregate(const AggregateQuery& aggregate) {
    if (aggregate.figures.isEmpty())
        refuseAggregate(QStringLiteral("An aggregate needs at least one figure"));
    for (const AggregateFigure& figure : aggregate.figures) {
        // A plain count is the one figure that may leave the field empty; naming a field or a span
        // start brings the check back.
        if (figure.kind != AggregateFigure::Kind::Count || !figure.field.isEmpty() || !figure.from.isEmpty())
            requireAggregatedField(figure.field, "summed or averaged");
        if (!figure.from.isEmpty()) {
            if (figure.kind == AggregateFigure::Kind::MinorUnitSum)
                refuseAggregate(QStringLiteral("A sum in minor units cannot be of a span"));
            requireAggregatedField(figure.from, "the start of a span");
        }
        if (!figure.among.isEmpty() &&
            (figure.kind != AggregateFigure::Kind::Count || !figure.from.isEmpty()))
            refuseAggregate(QStringLiteral("Only a count of a field takes the texts it counts"));
        if (!figure.skipAmong.isEmpty()) requireAggregatedField(figure.skipField, "a field that skips");
        if (figure.kind == AggregateFigure::Kind::MinorUnitSum &&
            (figure.decimals < 0 || figure.decimals > 9))
            refuseAggregate(QStringLiteral("A sum in minor units takes 0 to 9 decimals"));
    }
    if (aggregate.query.start || aggregate.query.end)
        refuseAggregate(QStringLiteral("An aggregate takes filters, not cursors"));
    if (!aggregate.buckets) return;
    const TimeBuckets& buckets = *aggregate.buckets;
    requireAggregatedField(buckets.field, "a bucket field");
    if (buckets.boundaries.size() < 2)
        refuseAggregate(QStringLiteral("Buckets need at least two boundaries"));
    // Comparing neighbours is enough to order the whole list. Equal neighbours are refused as
    // well, since [t, t) could hold no instant.
    for (qsizetype i = 1; i < buckets.boundaries.size(); ++i)
        if (!(buckets.boundaries[i - 1] < buckets.boundaries[i]))
            refuseAggregate(QStringLiteral("Bucket boundaries must be strictly ascending"));
}

bool AggregateResult::operator==(const AggregateResult& other) const {
    return std::equal(rows.begin(), rows.end(), other.rows.begin(), other.rows.end(),
                      [](const QVariantList& a, const QVariantList& b) {
                          return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                                            [](const QVariant& x, const QVariant& y) {
                                                // QVariant's own == converts between numeric types,
                                                // so a qint64 3 would equal a double 3.0; comparing
                                                // type ids first keeps them apart.
                                                return x.typeId() == y.typeId() && x == y;
                                            });
                      });
}

}  // namespace engine::db
