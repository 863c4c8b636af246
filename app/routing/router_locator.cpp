/*
 * Finds the route that holds a widget by walking outwards through the nested navigators, and
 * passes subscriptions on to the route observer.
 */
#include "routing/router_locator.h"

#include "routing/go_router.h"
#include "routing/my_route_observer.h"
#include "routing/routing_service.h"

std::optional<QString> RouterLocator::enclosingRoute(const QWidget* widget) const {
    for (Navigator* navigator = Navigator::of(widget); navigator; navigator = Navigator::of(navigator)) {
        // The first navigator that has a route for the widget ends the walk.
        if (PageRoute* route = navigator->routeOf(widget)) return route->page().key();
    }
    return std::nullopt;
}

void RouterLocator::subscribe(RouteAware* aware, const QString& route) {
    observer_.subscribe(aware, route);
}

void RouterLocator::unsubscribe(RouteAware* aware) {
    observer_.unsubscribe(aware);
}

bool RouterLocator::hasCurrentPage() const {
    return RoutingService::currentPage().has_value();
}
