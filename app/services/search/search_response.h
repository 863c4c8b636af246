#pragma once

#include <QList>
#include <QVariantMap>
#include <utility>
#include <variant>

// One run of a prefix search: its results in the database's order.
template <class T>
struct SearchResponse {
    // The document read as a result (index 0), or its data as stored when it
    // could not be read (index 1).
    using Entry = std::variant<T, QVariantMap>;

    QList<Entry> results;
};
