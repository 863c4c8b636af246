#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace engine::db {

// The field name that stands for a document's id in filters and orders.
inline constexpr const char* kDocumentIdField = "__name__";

enum class FilterOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, In, ArrayContains };

struct Filter {
    QString field;  // a field path ("status", "address.city") or kDocumentIdField
    FilterOp op = FilterOp::Equal;
    QVariant value;  // a list for In
};

struct OrderBy {
    QString field;
    bool descending = false;
};

// A position in the ordered result, given by the values of the order fields.
struct Cursor {
    QVariantList values;
    bool inclusive = true;  // startAt / endAt; false: startAfter / endBefore
};

// One query on one collection.
struct Query {
    QString collection;  // "stores/s1/requests"
    QList<Filter> filters;
    QList<OrderBy> orderBy;
    std::optional<int> limit;
    std::optional<Cursor> start;
    std::optional<Cursor> end;
};

}  // namespace engine::db
