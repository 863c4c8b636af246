#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <set>
#include <tuple>

namespace backend {

// A field's value in the forms the aggregates add up in SQL, so a store
// without functions of its own never decodes a document to sum it: a number
// as a double, as a whole number when it is an integer and as the decimal it
// is written as (for sums in minor units); a timestamp in microseconds.
struct TypedValue {
    std::optional<double> number;
    std::optional<qint64> whole;
    QString decimal;  // empty for no number
    std::optional<qint64> micros;

    bool operator==(const TypedValue&) const = default;
    bool operator<(const TypedValue& other) const {
        return std::tie(number, whole, decimal, micros) <
               std::tie(other.number, other.whole, other.decimal, other.micros);
    }
};

// A field entry (path and sort key) with its value's typed forms.
struct TypedEntry {
    QString field;
    QByteArray key;
    TypedValue typed;

    bool operator==(const TypedEntry&) const = default;
    bool operator<(const TypedEntry& other) const {
        return std::tie(field, key, typed) < std::tie(other.field, other.key, other.typed);
    }
};

// The field entries of a document, as indexEntries gives them, each with its
// typed forms.
std::set<TypedEntry> typedFieldEntries(const QVariantMap& data);

// The typed forms of one value; empty for what is neither a number nor a
// timestamp.
TypedValue typedValue(const QVariant& value);

}  // namespace backend
