/*
 * Ties a page's life cycle to the route observer. Subscribing is tried after the first frame and
 * again on each dependency change, because the locator or the enclosing route may not be there at
 * first; a failed try just returns. Each successful try, and each didPushNext, also tries to
 * complete routeCompleter.
 */
#pragma once

#include "engine/async/completer.h"
#include "mixin/my_build_context.h"
#include "mixin/page_lifecycle_log.h"
#include "routing/route_locator.h"

// Follows the route that encloses the page, and completes routeCompleter once
// the router knows a current page.
template <class Base>
class RouteAwareMixin : public Base, public RouteAware {
public:
    using Base::Base;
    // Unsubscribes as dispose does, so the locator is told even if dispose never ran.
    ~RouteAwareMixin() override {
        if (auto* locator = RouteLocator::current()) locator->unsubscribe(this);
    }

    engine::Completer<MyBuildContext> routeCompleter;

    void didPushNext() override { updateRoute(); }

protected:
    void initState() override {
        qCDebug(pageLifecycleLog) << "route callback";
        this->addPostFrameCallback([this] { subscribe(); });
        Base::initState();
    }

    void didChangeDependencies() override {
        Base::didChangeDependencies();
        subscribe();
    }

    void dispose() override {
        if (auto* locator = RouteLocator::current()) locator->unsubscribe(this);
        qCDebug(pageLifecycleLog) << "route observer left";
        Base::dispose();
    }

    void subscribe() {
        auto* locator = RouteLocator::current();
        if (!locator) return;
        const std::optional<QString> route = locator->enclosingRoute(this);
        if (!route) return;
        locator->subscribe(this, *route);
        updateRoute();
    }

    void updateRoute() {
        auto* locator = RouteLocator::current();
        if (!locator || !locator->hasCurrentPage()) return;
        // updateRoute runs many times, but the completer is completed only once.
        if (!routeCompleter.isCompleted()) routeCompleter.complete(MyBuildContext(this));
    }
};
