#include "models/orders_filter.h"

#include <QHash>

OrdersFilter OrdersFilter::copyWith(std::optional<Client> newClient,
                                    std::optional<ExpirationStatus> newStatus) const {
    return OrdersFilter{.client = std::move(newClient), .status = newStatus};
}

size_t OrdersFilter::hashCode() const {
    // Equal filters hash alike: the board keys its button by the hash.
    const size_t clientHash = client ? qHash(client->id) : 0;
    const size_t statusHash = status ? qHash(int(ExpirationStatus::Value(*status)) + 1) : 0;
    return clientHash ^ statusHash;
}
