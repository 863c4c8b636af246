#pragma once

#include <QHashFunctions>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// The base of a search query with results of type T.
template <class T>
struct Query {
    // The typed text.
    QString term;
    // The wanted number of results; part of the query's identity, though a
    // prefix search returns every match.
    int limit = 0;
    // Turns a document into a result; nothing when it cannot.
    std::function<std::optional<T>(const QVariantMap&)> fromJson;

    bool operator==(const Query& other) const { return term == other.term && limit == other.limit; }
};

template <class T>
size_t qHash(const Query<T>& query, size_t seed = 0) {
    return qHashMulti(seed, query.term, query.limit);
}
