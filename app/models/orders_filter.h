#pragma once

#include <QtGlobal>
#include <optional>

#include "models/client.h"
#include "models/expiration_status.h"

// What narrows the request board: the requests of one client, those whose
// expiry lies in one stage, or both. A filter without either part is empty
// and lets every request through.
struct OrdersFilter {
    std::optional<Client> client{};
    std::optional<ExpirationStatus> status{};

    // How many parts are set: 0, 1 or 2.
    int count() const { return (client ? 1 : 0) + (status ? 1 : 0); }
    bool notEmpty() const { return client || status; }
    // A filter of exactly these two parts: a caller changing one part passes
    // the current value of the other.
    OrdersFilter copyWith(std::optional<Client> newClient, std::optional<ExpirationStatus> newStatus) const;

    // Clients compare by id; two missing parts are equal.
    bool operator==(const OrdersFilter& other) const = default;
    // The client's hash and the stage's, combined by exclusive or.
    size_t hashCode() const;
};

inline size_t qHash(const OrdersFilter& filter, size_t seed = 0) {
    return filter.hashCode() ^ seed;
}
