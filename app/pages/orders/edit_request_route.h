#pragma once

#include <QString>
#include <optional>

#include "models/client.h"
#include "models/product.h"
#include "models/product_request.h"
#include "routing/router_state.h"

// What the request editor's location brings, read once when the editor
// opens: the path's "requestId" ("new" for a new request or a renewal), the
// query's "renew" and "renewId", and the extra entries "req", "client",
// "prod", "renew" and "renewId" (an extra entry wins over the query).
struct EditRequestRoute {
    QString requestId;
    bool isRenew = false;
    // The id of the request a renewal renews; empty when none.
    QString renewId;
    std::optional<ProductRequest> initRequest;
    std::optional<Client> client;
    std::optional<Product> prod;

    static EditRequestRoute read(const RouterState& state);

    bool isNew() const { return requestId == QStringLiteral("new"); }
    // Whether this location names another request than `shown` does.
    bool namesAnotherRequestThan(const EditRequestRoute& shown) const;
};
