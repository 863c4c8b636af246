/*
 * Chooses where a chunk of the client list comes from: the store's paged stream while nothing is
 * searched, or a single search that stands for the whole list. The paged stream finds its bounds
 * through clientCursorValue, which reads from a client the value of the field the list is ordered
 * by.
 */
#include "pages/home/clients/client_source.h"

#include "extensions/my_date_time.h"
#include "services/search/store_search.h"
#include "services/store_service.h"

namespace {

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

}  // namespace

QVariant clientCursorValue(ClientOrderBy order, const Client& client) {
    switch (order) {
        case ClientOrderBy::firstName:
            return client.firstName;
        case ClientOrderBy::lastName:
            return client.lastName;
        case ClientOrderBy::createdAt:
            // The date must be a timestamp like the stored field, or a cursor built from it would
            // not compare with it.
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
    // `before` goes unused: with one page there is no later chunk whose start could bound this
    // one.
    return searchInCurrentStore<Client>(QStringLiteral("clients"), order.name(), descending, search, size);
}
