/*
 * Turns a router state into the editor's starting values, taking the extra map first for "renewId"
 * and the query string second, and compares two such readings to tell whether the editor must show
 * a different request.
 */
#include "pages/orders/edit_request_route.h"

#include <QVariantMap>

#include "routing/route_extra.h"

EditRequestRoute EditRequestRoute::read(const RouterState& state) {
    // A link or a restored location brings no extra map.
    const QVariantMap extra =
        state.extra.metaType() == QMetaType::fromType<QVariantMap>() ? state.extra.toMap() : QVariantMap();
    EditRequestRoute route;
    route.requestId = state.pathParameters.value(QStringLiteral("requestId"));
    // Either source turns renewal on by itself; from the query only the exact text "true" counts,
    // so "1" does not.
    route.isRenew = extra.value(QStringLiteral("renew")).toBool() ||
                    state.queryParameter(QStringLiteral("renew")) == QStringLiteral("true");
    const std::optional<QString> renewId = routeExtraEntry<QString>(extra, QStringLiteral("renewId"));
    route.renewId = renewId ? renewId->trimmed() : state.queryParameter(QStringLiteral("renewId")).trimmed();
    route.initRequest = routeExtraEntry<ProductRequest>(extra, QStringLiteral("req"));
    route.client = routeExtraEntry<Client>(extra, QStringLiteral("client"));
    route.prod = routeExtraEntry<Product>(extra, QStringLiteral("prod"));
    return route;
}

bool EditRequestRoute::namesAnotherRequestThan(const EditRequestRoute& shown) const {
    if (requestId != shown.requestId) return true;
    const QString passed = initRequest ? initRequest->id : QString();
    const QString before = shown.initRequest ? shown.initRequest->id : QString();
    // Without a passed request the path alone decides. With one, a shown location that had none
    // counts as an empty id, so "7" against none is another request.
    return initRequest && passed != before;
}
