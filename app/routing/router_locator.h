#pragma once

#include "routing/route_locator.h"

class GoRouter;
class MyRouteObserver;

// Answers the pages' questions about their route from the router's stacks,
// and subscribes route-aware pages with the route history.
class RouterLocator : public RouteLocator {
public:
    RouterLocator(GoRouter& router, MyRouteObserver& observer) : router_(router), observer_(observer) {}

    std::optional<QString> enclosingRoute(const QWidget* widget) const override;
    void subscribe(RouteAware* aware, const QString& route) override;
    void unsubscribe(RouteAware* aware) override;
    bool hasCurrentPage() const override;

private:
    GoRouter& router_;
    MyRouteObserver& observer_;
};
