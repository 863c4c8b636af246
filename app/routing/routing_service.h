#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>
#include <vector>

#include "engine/async/persisted_value.h"
#include "mixin/my_build_context.h"
#include "routing/go_router.h"
#include "routing/page_name.h"
#include "routing/route_tree.h"

class MyRouteObserver;
class RouteListenable;
class StatefulNavigationShell;

// What the shell builder puts around the main shell for the page on top.
struct ShellChrome {
    bool home = false;
    bool drawer = false;
    bool operator==(const ShellChrome&) const = default;
};

// The app's one router and what goes with it: the route tree, the page
// stacks' keys, the route history, the last location, the start location
// and the questions about the page shown.
class RoutingService {
public:
    static constexpr const char* navKey = "rootNavKey";
    static constexpr const char* homeStatfulNavKey = "homeStatfulNavKey";
    static constexpr const char* oldRouteKey = "oldRoute";

    // The first call makes the router at the location; later calls return it.
    static GoRouter& createRoute(const QString& initialLocation);
    // The router, when made.
    static GoRouter* router();
    static MyRouteObserver& routeObserver();
    static RouteListenable& refreshListenable();
    static engine::PersistedValue<QString>& oldRoute();

    // Where to start: the start link, else the last location, else "/".
    static QCoro::Task<QString> initRoute();
    static std::vector<RouteMatch> currentConfig();
    // The page route at the position (negative from the top), as the match
    // list's rules find it; none without one.
    static std::optional<RouteMatch> currentRoute(int index = -1);
    static std::optional<PageName> currentPage(int index = -1);
    // The root page stack, once the app shows.
    static std::optional<MyBuildContext> currentContext();
    // The root page stack as it stands at the first build of the main shell.
    static QCoro::Task<MyBuildContext> firstRouteFuture();
    static void addOldRoute(const RouterState& state);

    static QWidget* globalShellRouteBuilder(const MyBuildContext& context, const RouterState& state,
                                            StatefulNavigationShell* shell);
    // The home shell and the drawer around the page; written with the pages.
    static QWidget* globalBuilder(const MyBuildContext& context, const RouterState& state,
                                  StatefulNavigationShell* shell);
    // The chrome the page on top gets: drawerShown tells whether the drawer is on screen now.
    static ShellChrome shellChrome(std::optional<PageName> top, std::optional<PageName> beneath,
                                   bool storeIsNew, bool desktop, bool drawerShown);

    // The route tree, in the app's order, and the observers the app adds to
    // the router's own; both are written with the pages (pages/app_routes.cpp).
    static std::vector<std::shared_ptr<RouteBase>> routes();
    static std::vector<NavigatorObserver*> appObservers();
    // Ends the router and its state (tests; the app keeps it to the end).
    static void reset();
};
