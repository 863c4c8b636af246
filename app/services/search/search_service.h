#pragma once

#include <QString>

#include "engine/async/stream.h"
#include "engine/database/snapshot.h"
#include "services/database/collection_reference.h"
#include "services/search/fs_query.h"
#include "services/search/search_response.h"

// Searches in the document database. No instances.
class SearchService {
public:
    SearchService() = delete;

    // A collection of the same database as the store service's.
    static CollectionReference getCollectionRef(const QString& path);

    // Every document whose ordered field begins with the term, watched live:
    // one response now, then one for each change of the matches. The query's
    // limit is not applied; its chunk, when it has one, is.
    template <class T>
    static engine::Stream<SearchResponse<T>> searchFireStoreStream(const FSQuery<T>& query);

private:
    static engine::Stream<engine::db::QuerySnapshot> prefixRange(const CollectionReference& collection,
                                                                 const QString& orderBy, const QString& term,
                                                                 bool descending, const ChunkBounds& chunk);
};

template <class T>
engine::Stream<SearchResponse<T>> SearchService::searchFireStoreStream(const FSQuery<T>& query) {
    return prefixRange(query.collection, query.orderBy, query.term, query.descending, query.chunk)
        .map([fromJson = query.fromJson](const engine::db::QuerySnapshot& snapshot) {
            SearchResponse<T> response;
            response.results.reserve(snapshot.documents.size());
            for (const auto& document : snapshot.documents) {
                const QVariantMap data = document.data.value_or(QVariantMap());
                std::optional<T> result = fromJson ? fromJson(data) : std::nullopt;
                if (result)
                    response.results.emplace_back(std::in_place_index<0>, std::move(*result));
                else
                    response.results.emplace_back(std::in_place_index<1>, data);
            }
            return response;
        });
}
