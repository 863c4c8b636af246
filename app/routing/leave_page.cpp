#include "routing/leave_page.h"

#include <QVariant>
#include <QWidget>

#include "routing/go_router.h"
#include "routing/navigator.h"
#include "routing/routing_service.h"

void leavePage(const QWidget* page, const QVariant& result) {
    GoRouter* router = RoutingService::router();
    if (!router) return;
    if (page) {
        if (!page->isVisible()) return;
        // A second click on the arrow while the page slides out would leave the page beneath too.
        const Navigator* navigator = Navigator::of(page);
        if (navigator && !navigator->routeOf(page)) return;
    }
    router->leave(result);
}

void leavePage(const QWidget* page) {
    leavePage(page, QVariant());
}
