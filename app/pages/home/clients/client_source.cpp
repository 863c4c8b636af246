#include "pages/home/clients/client_source.h"

#include <stdexcept>

#include "extensions/my_date_time.h"
#include "services/search/search_service.h"
#include "services/store_service.h"
#include "utils/json_fields.h"

namespace {

using OptionalStore = std::optional<Store>;

// A stored client that cannot be read is left out of the matches, not
// failing the whole search.
std::optional<Client> readClient(const QVariantMap& data) {
    try {
        return Client::fromJson(data);
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

engine::Stream<QList<Client>> pagedClients(ClientOrderBy order, bool descending, int size,
                                           const std::optional<Client>& cursor,
                                           const std::optional<Client>& before) {
    return StoreService::clientsChankStream(
        {.limit = size,
         .cursorOf = [order](const Client& client) { return clientCursorValue(order, client); },
         .last = cursor,
         .before = before,
         .orderBy = order.name(),
         .descending = descending});
}

// The search follows the current store; without one it fails, as any page.
engine::Stream<QList<Client>> searchedClients(ClientOrderBy order, bool descending, const QString& search,
                                              int size) {
    const auto sameStore = [](const OptionalStore& a, const OptionalStore& b) {
        return (!a && !b) || (a && b && a->id == b->id);
    };
    return StoreService::store().stream().distinct(sameStore).switchMap(
        [=](const OptionalStore& store) -> engine::Stream<QList<Client>> {
            if (!store)
                return engine::Stream<int>().startWith(0).map(
                    [](int) -> QList<Client> { throw std::runtime_error("no store found"); });
            FSQuery<Client> query{
                {.term = search, .limit = size, .fromJson = readClient},
                SearchService::getCollectionRef(QStringLiteral("stores/%1/clients").arg(store->id)),
                order.name(),
                descending};
            return SearchService::searchFireStoreStream(query).map(
                [](const SearchResponse<Client>& response) {
                    QList<Client> clients;
                    clients.reserve(response.results.size());
                    for (const auto& result : response.results)
                        if (const Client* client = std::get_if<0>(&result)) clients << *client;
                    return clients;
                });
        });
}

}  // namespace

QVariant clientCursorValue(ClientOrderBy order, const Client& client) {
    switch (order) {
        case ClientOrderBy::firstName:
            return client.firstName;
        case ClientOrderBy::lastName:
            return client.lastName;
        case ClientOrderBy::createdAt:
            return QVariant::fromValue(MyDateTime::toTimestamp(client.createdAt));
        case ClientOrderBy::phoneNumber:
            return client.phoneNumber;
    }
    return {};
}

engine::Stream<QList<Client>> clientChunk(ClientOrderBy order, bool descending, const QString& search,
                                          int size, const std::optional<Client>& cursor,
                                          const std::optional<Client>& before) {
    if (search.isEmpty()) return pagedClients(order, descending, size, cursor, before);
    // The search is the list's only page; bounding it by a later chunk's
    // cursor would drop its last match.
    if (cursor) return engine::Stream<QList<Client>>().startWith({});
    return searchedClients(order, descending, search, size);
}
