#pragma once

#include <QString>
#include <optional>

class QWidget;

// What a page that follows the routes hears from the route observer.
class RouteAware {
public:
    virtual ~RouteAware() = default;
    virtual void didPush() {}
    virtual void didPop() {}
    virtual void didPushNext() {}
    virtual void didPopNext() {}
};

// What pages ask the router about where they stand. The router installs one;
// without it no page stands in a route.
class RouteLocator {
public:
    virtual ~RouteLocator() = default;

    // The route that encloses the widget, by its page key.
    virtual std::optional<QString> enclosingRoute(const QWidget* widget) const = 0;
    virtual void subscribe(RouteAware* aware, const QString& route) = 0;
    // From every route it was subscribed to.
    virtual void unsubscribe(RouteAware* aware) = 0;
    virtual bool hasCurrentPage() const = 0;

    static RouteLocator* current() { return current_; }
    static void setCurrent(RouteLocator* locator) { current_ = locator; }

private:
    static inline RouteLocator* current_ = nullptr;
};
