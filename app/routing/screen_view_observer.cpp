#include "routing/screen_view_observer.h"
#include "services/analytics/analytic_service.h"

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
    if (isNamedPage(route) && isNamedPage(previous)) send(previous);
}

void ScreenViewObserver::send(const PageRoute* route) const {
    if (report_) report_(route->state().name);
}

// The analytics service's two observers are made here, with the router's side.
ScreenViewObserver& AnalyticService::analyticsObserver() {
    static ScreenViewObserver observer({});
    return observer;
}

ScreenViewObserver& AnalyticService::winObserver() {
    static ScreenViewObserver observer([](const QString& name) { screenView(name); });
    return observer;
}
