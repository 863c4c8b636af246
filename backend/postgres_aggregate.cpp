/*
 * Has PostgreSQL compute an aggregate's figures in one SELECT and reads the rows back. The inner
 * query gives one row per document with the values each figure needs; the outer one counts, sums
 * or averages them, by bucket if asked. readPostgresAggregate walks the columns in the order the
 * outer list was written, three for a Sum and one for the other kinds, so the two functions must
 * change together. Values are bound to the plan while the text is built, so the statement runs
 * only with that plan's parameters.
 */
#include "backend/postgres_aggregate.h"

#include "backend/postgres_connection.h"
#include "backend/value_codec.h"

namespace backend {
namespace {

using engine::db::AggregateFigure;
using Kind = AggregateFigure::Kind;

// What each document gives a figure, as columns of the inner rows.
class FigureColumns {
public:
    // The owner is the alias of the plan's document table, which ties each subquery to the row
    // being read.
    FigureColumns(QueryPlan& plan, const std::string& owner) : plan_(plan), owner_(owner) {}

    // A typed column of the document's entry for a field; NULL without one.
    std::string entry(const QString& field, const std::string& column) {
        // A subquery used as a value may return one row at most, so a document must have no more
        // than one entry per field.
        return "(SELECT f." + column + " FROM field_index f WHERE f.collection = " + owner_ +
               ".collection AND f.id = " + owner_ + ".id AND f.field = " + plan_.bind(field) + ")";
    }

    // Whether the document's text field holds one of the texts.
    std::string textAmong(const QString& field, const QStringList& texts) {
        // The list must not be empty, as IN () is not valid SQL; both callers check that first.
        std::string keys;
        for (const QString& text : texts)
            keys += (keys.empty() ? "" : ", ") + plan_.bindKey(ValueCodec::sortKey(text));
        return "EXISTS (SELECT 1 FROM field_index t WHERE t.collection = " + owner_ +
               ".collection AND t.id = " + owner_ + ".id AND t.field = " + plan_.bind(field) +
               " AND t.value IN (" + keys + "))";
    }

    QueryPlan& plan() { return plan_; }

private:
    QueryPlan& plan_;
    std::string owner_;
};

// The span from one timestamp field to another, in microseconds.
std::string span(FigureColumns& columns, const AggregateFigure& figure) {
    // If either timestamp is missing the difference is NULL, and the document adds nothing to the
    // figure.
    return "(" + columns.entry(figure.field, "micros") + " - " + columns.entry(figure.from, "micros") + ")";
}

// Two decimals give 100. The product fits in 64 bits up to 18 decimals.
qint64 scaleOf(int decimals) {
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    return scale;
}

}  // namespace

// For a plain Count followed by a Sum the outer list is count(r.v0), sum(r.wv1)::int8, sum(r.nv1),
// count(r.nv1) - count(r.wv1).
std::string postgresAggregateSelect(const engine::db::AggregateQuery& aggregate, QueryPlan& plan) {
    // Takes the alias before the point: "d.id" would give "d".
    const std::string owner = plan.ownerId.substr(0, plan.ownerId.find('.'));
    FigureColumns columns(plan, owner);
    std::string inner;
    std::string outer;
    auto add = [](std::string& list, const std::string& item) { list += (list.empty() ? "" : ", ") + item; };
    if (aggregate.buckets) {
        // The boundaries must ascend. With 10, 20 and 30, a key of 15 has one boundary at or below
        // it and falls in bucket 0; a key under 10 gives -1 and one from 30 up gives 2, and the
        // reader drops both.
        std::string boundaries;
        for (const engine::Timestamp& boundary : aggregate.buckets->boundaries)
            add(boundaries, plan.bindKey(ValueCodec::sortKey(QVariant::fromValue(boundary))));
        // width_bucket counts the boundaries at or below the key.
        add(inner, "width_bucket(" + plan.scanKey + ", ARRAY[" + boundaries + "]) - 1 AS bucket");
        add(outer, "r.bucket");
    }
    for (qsizetype i = 0; i < aggregate.figures.size(); ++i) {
        const AggregateFigure& figure = aggregate.figures[i];
        const std::string name = "v" + std::to_string(i);
        // A skipped document gives the figure nothing: no value to count or add.
        auto kept = [&](const std::string& value) {
            return figure.skipAmong.isEmpty()
                       ? value
                       : "CASE WHEN " + columns.textAmong(figure.skipField, figure.skipAmong) +
                             " THEN NULL ELSE " + value + " END";
        };
        // Without a field each document kept counts as 1; with a list of texts only the matching
        // ones do, since a CASE without ELSE is NULL. A Count with a field but no texts goes on
        // below and counts the documents that have a number there.
        if (figure.kind == Kind::Count && (figure.field.isEmpty() || !figure.among.isEmpty())) {
            const std::string counted =
                figure.among.isEmpty()
                    ? "1"
                    : "CASE WHEN " + columns.textAmong(figure.field, figure.among) + " THEN 1 END";
            add(inner, kept(counted) + " AS " + name);
            add(outer, "count(r." + name + ")");
            continue;
        }
        // Each document is rounded before the sum, so the total adds whole units: 33.325 with two
        // decimals becomes 33.33 and then 3333. The cast to int4 is needed because integers are
        // bound as int8, which round does not accept. The sum of int8 values is a numeric, hence
        // the cast back.
        if (figure.kind == Kind::MinorUnitSum) {
            const std::string units = "(round(" + columns.entry(figure.field, "decimal") + ", " +
                                      plan.bind(qint64(figure.decimals)) + "::int4) * " +
                                      plan.bind(scaleOf(figure.decimals)) + ")::int8";
            add(inner, kept(units) + " AS " + name);
            add(outer, "sum(r." + name + ")::int8");
            continue;
        }
        // The value as a double (n) and, when it is an integer, exactly (w).
        const std::string whole =
            figure.from.isEmpty() ? columns.entry(figure.field, "whole") : span(columns, figure);
        const std::string number = figure.from.isEmpty() ? columns.entry(figure.field, "number")
                                                         : span(columns, figure) + "::float8";
        add(inner, kept(number) + " AS n" + name);
        switch (figure.kind) {
            case Kind::Count:
                add(outer, "count(r.n" + name + ")");
                break;
            case Kind::Average:
                add(outer, "avg(r.n" + name + ")");
                break;
            default:
                // Exact while every value is an integer; a double once one is not.
                add(inner, kept(whole) + " AS w" + name);
                // For 1, 2 and 2.5 the integer column holds two values and the double column
                // three. The difference of 1 tells the reader to take the double sum, 5.5, as the
                // integer sum of 3 misses a value.
                add(outer, "sum(r.w" + name + ")::int8, sum(r.n" + name + "), count(r.n" + name +
                               ") - count(r.w" + name + ")");
                break;
        }
    }
    std::string sql =
        "SELECT " + outer + " FROM (SELECT " + inner + " FROM " + plan.from + " WHERE " + plan.where + ") r";
    // Without GROUP BY the statement gives one row even when no document matches. With it, an
    // empty bucket gives no row at all.
    if (aggregate.buckets) sql += " GROUP BY r.bucket";
    return sql;
}

engine::db::AggregateResult readPostgresAggregate(const PostgresResult& rows,
                                                  const engine::db::AggregateQuery& aggregate) {
    // The result starts out filled with the figures of nothing: no value for an average, 0 for the
    // rest. A bucket without a row keeps them.
    QVariantList nothing;
    for (const AggregateFigure& figure : aggregate.figures)
        nothing << (figure.kind == Kind::Average ? QVariant() : QVariant(qlonglong(0)));
    // Three boundaries enclose two buckets.
    const qsizetype bucketCount = aggregate.buckets ? aggregate.buckets->boundaries.size() - 1 : 1;
    engine::db::AggregateResult result{QList<QVariantList>(bucketCount, nothing)};

    for (int r = 0; r < rows.rows(); ++r) {
        int column = 0;
        qsizetype row = 0;
        if (aggregate.buckets) {
            row = rows.integer(r, column++);
            // Keys before the first boundary or from the last one on belong to no bucket.
            if (row < 0 || row >= bucketCount) continue;
        }
        for (qsizetype i = 0; i < aggregate.figures.size(); ++i) {
            const AggregateFigure& figure = aggregate.figures[i];
            const bool summed = figure.kind == Kind::Sum;
            if (!summed) {
                if (!rows.isNull(r, column)) result.rows[row][i] = rows.value(r, column);
                ++column;
                continue;
            }
            // The third column counts the values that were not integers; even one makes the
            // integer sum incomplete.
            const bool anyDouble = !rows.isNull(r, column + 2) && rows.integer(r, column + 2) > 0;
            const int from = anyDouble ? column + 1 : column;
            // A sum over no values is NULL and leaves the 0 in place.
            if (!rows.isNull(r, from)) result.rows[row][i] = rows.value(r, from);
            // Skips all three columns of the Sum, whichever was read, so the next figure starts at
            // its own.
            column += 3;
        }
    }
    return result;
}

}  // namespace backend
