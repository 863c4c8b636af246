#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>
#include <variant>

#include "engine/async/stream.h"
#include "services/search/search_service.h"
#include "services/store_service.h"
#include "utils/json_fields.h"

// Every document of the current store's collection ("clients", "products")
// whose `orderBy` field begins with the term, live, read by T::fromJson. It
// follows the current store; without one it fails, as any page of a list. A
// stored document that cannot be read is left out, not failing the search.
template <class T>
engine::Stream<QList<T>> searchInCurrentStore(const QString& collection, const QString& orderBy,
                                              bool descending, const QString& term, int limit) {
    using OptionalStore = std::optional<Store>;
    const auto sameStore = [](const OptionalStore& a, const OptionalStore& b) {
        return (!a && !b) || (a && b && a->id == b->id);
    };
    const auto read = [](const QVariantMap& data) -> std::optional<T> {
        try {
            return T::fromJson(data);
        } catch (const FormatError&) {
            return std::nullopt;
        }
    };
    return StoreService::store().stream().distinct(sameStore).switchMap(
        [=](const OptionalStore& store) -> engine::Stream<QList<T>> {
            if (!store)
                return engine::Stream<int>().startWith(0).map(
                    [](int) -> QList<T> { throw std::runtime_error("no store found"); });
            FSQuery<T> query{
                {.term = term, .limit = limit, .fromJson = read},
                SearchService::getCollectionRef(QStringLiteral("stores/%1/%2").arg(store->id, collection)),
                orderBy,
                descending};
            return SearchService::searchFireStoreStream(query).map([](const SearchResponse<T>& response) {
                QList<T> items;
                items.reserve(response.results.size());
                for (const auto& result : response.results)
                    if (const T* item = std::get_if<0>(&result)) items << *item;
                return items;
            });
        });
}
