#pragma once

#include <QHashFunctions>
#include <QString>

#include "services/database/chunk_bounds.h"
#include "services/database/collection_reference.h"
#include "services/search/query.h"

// A live prefix search in the document database: the documents of
// `collection` whose `orderBy` field begins with the term; all of them, or
// one chunk of them when a paged list asks for it (bounds by the `orderBy`
// value and the id).
template <class T>
struct FSQuery : Query<T> {
    CollectionReference collection;
    QString orderBy;
    bool descending = false;
    ChunkBounds chunk{};

    // Collections are told apart by their id (the last segment of the path).
    bool operator==(const FSQuery& other) const {
        return this == &other || (Query<T>::operator==(other) && collection.id() == other.collection.id() &&
                                  orderBy == other.orderBy && descending == other.descending);
    }
};

template <class T>
size_t qHash(const FSQuery<T>& query, size_t seed = 0) {
    return qHashMulti(seed, qHash(static_cast<const Query<T>&>(query)), query.collection.id(), query.orderBy,
                      query.descending);
}
