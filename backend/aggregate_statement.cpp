#include "backend/aggregate_statement.h"

#include "backend/sqlite_connection.h"
#include "backend/value_codec.h"

namespace backend {
namespace {

using engine::db::AggregateFigure;

// What a figure is over nothing: no count, no sum, no average.
QVariant figureOfNothing(const AggregateFigure& figure) {
    return figure.kind == AggregateFigure::Kind::Average ? QVariant() : QVariant(qlonglong(0));
}

// "stored_text(r.data, ?1) IN (?2, ?3)": the text of the document's field is one of them.
std::string textAmong(const QString& field, const QStringList& texts,
                      const std::function<std::string(const QVariant&)>& bind) {
    std::string test = "stored_text(r.data, " + bind(field) + ") IN (";
    for (qsizetype i = 0; i < texts.size(); ++i) test += (i ? ", " : "") + bind(texts[i]);
    return test + ")";
}

QByteArray boundaryKeys(const engine::db::TimeBuckets& buckets) {
    QByteArray keys;
    for (const engine::Timestamp& boundary : buckets.boundaries)
        keys += ValueCodec::sortKey(QVariant::fromValue(boundary));
    return keys;
}

}  // namespace

engine::db::Query aggregatedQuery(const engine::db::AggregateQuery& aggregate) {
    engine::db::checkAggregate(aggregate);
    engine::db::Query query = aggregate.query;
    query.orderBy.clear();
    query.limit.reset();
    if (!aggregate.buckets) return query;

    const engine::db::TimeBuckets& buckets = *aggregate.buckets;
    query.orderBy = {engine::db::OrderBy{buckets.field, false}};
    query.filters << engine::db::Filter{buckets.field, engine::db::FilterOp::GreaterOrEqual,
                                        QVariant::fromValue(buckets.boundaries.front())}
                  << engine::db::Filter{buckets.field, engine::db::FilterOp::Less,
                                        QVariant::fromValue(buckets.boundaries.back())};
    return query;
}

std::string aggregateSelect(const engine::db::AggregateQuery& aggregate, const std::string& from,
                            const std::string& where, const std::string& bucketKey,
                            const std::function<std::string(const QVariant&)>& bind) {
    std::string columns;
    if (aggregate.buckets) {
        const QByteArray keys = boundaryKeys(*aggregate.buckets);
        const auto width = qlonglong(keys.size() / aggregate.buckets->boundaries.size());
        columns = "bucket_of(r.bucket_key, " + bind(keys) + ", " + bind(width) + ")";
    }
    for (const AggregateFigure& figure : aggregate.figures) {
        if (!columns.empty()) columns += ", ";
        // A skipped document gives the figure nothing: no value to count or add.
        const std::string skip =
            figure.skipAmong.isEmpty()
                ? std::string()
                : "CASE WHEN " + textAmong(figure.skipField, figure.skipAmong, bind) + " THEN NULL ELSE ";
        const std::string kept = skip.empty() ? std::string() : " END";
        if (figure.kind == AggregateFigure::Kind::Count && figure.field.isEmpty()) {
            columns += skip.empty() ? "count(*)" : "count(" + skip + "1" + kept + ")";
            continue;
        }
        if (!figure.among.isEmpty()) {
            columns += "count(" + skip + "CASE WHEN " + textAmong(figure.field, figure.among, bind) +
                       " THEN 1 END" + kept + ")";
            continue;
        }
        // The figure's value in each document: a number, or a span between
        // two timestamps.
        const std::string value = skip +
                                  (figure.from.isEmpty() ? "stored_number(r.data, " + bind(figure.field) + ")"
                                                         : "stored_span(r.data, " + bind(figure.from) + ", " +
                                                               bind(figure.field) + ")") +
                                  kept;
        switch (figure.kind) {
            case AggregateFigure::Kind::Count:
                columns += "count(" + value + ")";
                break;
            case AggregateFigure::Kind::Sum:
                // SQLite sums integers as integers, exactly, until a real joins.
                columns += "sum(" + value + ")";
                break;
            case AggregateFigure::Kind::Average:
                columns += "avg(" + value + ")";
                break;
            case AggregateFigure::Kind::MinorUnitSum:
                columns += "sum(minor_units(" + value + ", " + bind(qlonglong(figure.decimals)) + "))";
                break;
        }
    }
    // Each document is read once, in a subquery of its own: referred to by
    // every figure of a flattened query, a document larger than a page would
    // be read again from its overflow pages for each. The limit keeps SQLite
    // from flattening it into the aggregate.
    std::string rows = "SELECT d.data AS data";
    if (aggregate.buckets) rows += ", " + bucketKey + " AS bucket_key";
    std::string sql =
        "SELECT " + columns + " FROM (" + rows + " FROM " + from + " WHERE " + where + " LIMIT -1) r";
    if (aggregate.buckets) sql += " GROUP BY 1";
    return sql;
}

engine::db::AggregateResult readAggregate(Statement& statement, const engine::db::AggregateQuery& aggregate) {
    QVariantList nothing;
    for (const AggregateFigure& figure : aggregate.figures) nothing << figureOfNothing(figure);
    const qsizetype bucketCount = aggregate.buckets ? aggregate.buckets->boundaries.size() - 1 : 1;
    engine::db::AggregateResult result{QList<QVariantList>(bucketCount, nothing)};

    const int first = aggregate.buckets ? 1 : 0;
    while (statement.step()) {
        qsizetype row = 0;
        if (aggregate.buckets) {
            const QVariant bucket = statement.value(0);
            if (!bucket.isValid()) continue;
            row = bucket.toLongLong();
            if (row < 0 || row >= bucketCount) continue;
        }
        for (qsizetype i = 0; i < aggregate.figures.size(); ++i) {
            const QVariant value = statement.value(first + static_cast<int>(i));
            if (value.isValid()) result.rows[row][i] = value;
        }
    }
    return result;
}

}  // namespace backend
