/*
 * Turns the pushes and pops of page stacks into a short history and into calls on the pages
 * subscribed under the route's key. Subscribers are told first; then the history changes and
 * changed() goes out. Routes without a state name leave the history alone, though their
 * subscribers still hear the events.
 */
#include "routing/my_route_observer.h"

#include "routing/route_page.h"

namespace {

// Pages put on a stack by the router carry its state; others do not count.
std::optional<PageName> pageOfRoute(const PageRoute* route) {
    if (!route || route->state().name.isEmpty()) return std::nullopt;
    return PageName::fromState(route->state());
}

}  // namespace

std::optional<PageName> MyRouteObserver::last() const {
    if (history_.isEmpty()) return std::nullopt;
    return history_.last();
}

void MyRouteObserver::force(PageName page) {
    append(page);
    emit changed();
}

void MyRouteObserver::append(PageName page) {
    history_.append(page);
    // Each call adds one page, so dropping one keeps the limit: the 21st page pushes out the
    // oldest.
    if (history_.size() > kHistoryLimit) history_.removeFirst();
}

void MyRouteObserver::subscribe(RouteAware* aware, const QString& routeKey) {
    QSet<RouteAware*>& subscribers = subscribers_[routeKey];
    if (subscribers.contains(aware)) return;
    subscribers.insert(aware);
    // Its route was pushed before the page could subscribe: it hears of it now.
    aware->didPush();
}

void MyRouteObserver::unsubscribe(RouteAware* aware) {
    // A page may sit under several keys, so all are searched; emptied sets are erased along the
    // way, and erase returns the next valid iterator.
    for (auto it = subscribers_.begin(); it != subscribers_.end();) {
        it->second.remove(aware);
        it = it->second.isEmpty() ? subscribers_.erase(it) : std::next(it);
    }
}

void MyRouteObserver::notify(const PageRoute* route, void (RouteAware::*event)()) {
    if (!route) return;
    const QString& key = route->page().key();
    const auto found = subscribers_.find(key);
    if (found == subscribers_.end()) return;
    // A page may leave while it hears of it.
    const QSet<RouteAware*> current = found->second;
    for (RouteAware* aware : current) {
        // Looked up anew each round, because a handler may unsubscribe itself or others and so
        // erase the entry that found points to.
        const auto still = subscribers_.find(key);
        if (still != subscribers_.end() && still->second.contains(aware)) (aware->*event)();
    }
}

void MyRouteObserver::didPush(PageRoute* route, PageRoute* previous) {
    notify(previous, &RouteAware::didPushNext);
    const std::optional<PageName> page = pageOfRoute(route);
    if (!page) return;
    append(*page);
    emit changed();
}

void MyRouteObserver::didPop(PageRoute* route, PageRoute* previous) {
    notify(route, &RouteAware::didPop);
    notify(previous, &RouteAware::didPopNext);
    const std::optional<PageName> page = pageOfRoute(route);
    if (!page) return;
    // The same page can be listed twice; the newest entry goes, so popping a from [a, b, a] leaves
    // [a, b].
    const qsizetype newest = history_.lastIndexOf(*page);
    if (newest >= 0) history_.removeAt(newest);
    if (history_.size() > kHistoryLimit) history_.removeFirst();
    emit changed();
}
