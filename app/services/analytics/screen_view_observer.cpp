/*
 * Passes the name of the page that comes on top to the report_ callback; an empty callback drops
 * it.
 */
#include "services/analytics/screen_view_observer.h"

#include "routing/route_page.h"

namespace {

// Only the router's own pages, and only those with a name.
bool isNamedPage(const PageRoute* route) {
    return route && !route->state().name.isEmpty();
}

}  // namespace

void ScreenViewObserver::didPush(PageRoute* route, PageRoute*) {
    if (isNamedPage(route)) send(route);
}

void ScreenViewObserver::didReplace(PageRoute* newRoute, PageRoute*) {
    if (isNamedPage(newRoute)) send(newRoute);
}

void ScreenViewObserver::didPop(PageRoute* route, PageRoute* previous) {
    // Both pages need a name, so closing an unnamed one does not report the page beneath again.
    if (isNamedPage(route) && isNamedPage(previous)) send(previous);
}

void ScreenViewObserver::send(const PageRoute* route) const {
    if (report_) report_(route->state().name);
}
