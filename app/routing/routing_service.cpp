/*
 * Keeps the router and its companions in one process-wide state and answers questions about the
 * page shown. createRoute() builds the router once, then connects the refresh signal, the sign-in
 * watch and the locator. The shell builder records visited locations in oldRoute(), and
 * initRoute() reads that value back to choose where to start. reset() takes everything down, so
 * that the next createRoute() begins afresh.
 */
#include "routing/routing_service.h"

#include "engine/async/completer.h"
#include "routing/go_router_gaurds.h"
#include "routing/my_go_route.h"
#include "routing/my_route_observer.h"
#include "routing/page_forms/default_page.h"
#include "routing/rounded_clip.h"
#include "routing/route_listenable.h"
#include "routing/router_locator.h"
#include "routing/stateful_navigation_shell.h"
#include "services/auth_service.h"
#include "services/dynamic_link_service.h"
#include "services/resp.h"
#include "services/uri_extension.h"

namespace {

struct RoutingState {
    std::unique_ptr<MyRouteObserver> observer;
    std::unique_ptr<RouteListenable> listenable;
    std::unique_ptr<engine::PersistedValue<QString>> oldRoute;
    std::unique_ptr<GoRouter> router;
    std::unique_ptr<RouterLocator> locator;
    engine::Completer<MyBuildContext> firstRoute;
    bool startLinkUsed = false;
    // The user the router's pages were made for.
    engine::Subscription userWatch;
    std::optional<QString> pagesUser;
};

// The last location and the pages belong to the user who left them: signing
// out forgets the location, and another user signing in gets pages of their own.
void followSignedInUser(RoutingState& state) {
    const std::optional<QString> uid = AuthService::uid();
    if (!uid) {
        // pagesUser stays as it is on sign-out, so the next sign-in can be compared with it: A,
        // signed out, then B forgets the pages, while A, signed out, then A keeps them.
        if (state.pagesUser) RoutingService::oldRoute().add(QStringLiteral("/"));
        return;
    }
    if (state.pagesUser && *state.pagesUser != *uid && state.router) state.router->forgetPages();
    state.pagesUser = uid;
}

RoutingState& routing() {
    // The state is never deleted, so its members are not destroyed at exit; reset() empties them
    // instead.
    static auto* state = new RoutingState();
    return *state;
}

const QString& navKeyText() {
    static const QString key = QString::fromLatin1(RoutingService::navKey);
    return key;
}

}  // namespace

GoRouter& RoutingService::createRoute(const QString& initialLocation) {
    RoutingState& state = routing();
    // A later call ignores its initialLocation.
    if (state.router) return *state.router;
    GoRouter::Config config;
    config.initialLocation = initialLocation;
    config.rootNavigatorKey = navKeyText();
    config.routes = routes();
    config.observers = {&routeObserver()};
    for (NavigatorObserver* observer : appObservers()) config.observers.push_back(observer);
    config.redirect = GoRouterGaurds::defaultGaurd();
    config.redirectLimit = 5;
    state.router = std::make_unique<GoRouter>(std::move(config));
    // With the router as the context object, the connection ends when the router is destroyed.
    QObject::connect(&refreshListenable(), &RouteListenable::changed, state.router.get(), &GoRouter::refresh);
    // Noted before the watch begins, so that a first event bringing a sign-out or another user
    // counts as a change.
    state.pagesUser = AuthService::uid();
    // The callback ignores its argument and reads the user id afresh, so one generic lambda serves
    // both places in listen().
    const auto follow = [](const auto&) { followSignedInUser(routing()); };
    state.userWatch = AuthService::userStream().stream().listen(follow, follow);
    state.locator = std::make_unique<RouterLocator>(*state.router, routeObserver());
    RouteLocator::setCurrent(state.locator.get());
    return *state.router;
}

GoRouter* RoutingService::router() {
    return routing().router.get();
}

MyRouteObserver& RoutingService::routeObserver() {
    RoutingState& state = routing();
    if (!state.observer) state.observer = std::make_unique<MyRouteObserver>();
    return *state.observer;
}

RouteListenable& RoutingService::refreshListenable() {
    RoutingState& state = routing();
    if (!state.listenable) state.listenable = std::make_unique<RouteListenable>();
    return *state.listenable;
}

engine::PersistedValue<QString>& RoutingService::oldRoute() {
    RoutingState& state = routing();
    if (!state.oldRoute)
        state.oldRoute = std::make_unique<engine::PersistedValue<QString>>(QString::fromLatin1(oldRouteKey),
                                                                           QStringLiteral("/"));
    return *state.oldRoute;
}

QCoro::Task<QString> RoutingService::initRoute() {
    // The start link leads the way once; a later sign-in goes to the last location instead.
    // Only the product's own links lead (another site's steers nowhere), and not those that
    // name no page: the listing link and the account mails' actions.
    if (!routing().startLinkUsed) {
        // Set before the wait, so a second call made while the link is still being read skips it.
        // A failed reading is not tried again either.
        routing().startLinkUsed = true;
        std::optional<QUrl> link;
        try {
            auto reading = DynamicLinkService::getInitialLink();
            link = co_await std::move(reading);
        } catch (const std::exception&) {
            link.reset();
        }
        if (link && DynamicLinkService::isPageLink(*link)) {
            const QString location = UriExtension::appParsing(*link).toString(QUrl::FullyEncoded);
            if (!location.isEmpty()) co_return location;
        }
    }
    QString last;
    // Until the persisted value is restored, its value() may not be the stored one, so the same
    // key is read directly from the preferences.
    if (oldRoute().isRestored()) {
        last = oldRoute().value();
    } else {
        try {
            last = Resp::firstValueFromSharedPreferences<QString>(QString::fromLatin1(oldRouteKey))
                       .value_or(QString());
        } catch (const std::exception&) {
            last.clear();
        }
    }
    if (!last.isEmpty()) co_return last;
    co_return QStringLiteral("/");
}

std::vector<RouteMatch> RoutingService::currentConfig() {
    GoRouter* router = RoutingService::router();
    return router ? router->currentConfiguration() : std::vector<RouteMatch>{};
}

std::optional<RouteMatch> RoutingService::currentRoute(int index) {
    const std::vector<RouteMatch> matches = currentConfig();
    const int n = static_cast<int>(matches.size());
    if (std::none_of(matches.begin(), matches.end(), [](const RouteMatch& m) { return m.isPageRoute(); }))
        return std::nullopt;
    // A miss moves one position up; past the end the search goes on at -1, the last match, and
    // then at 0. With three matches of which only the first is a page route, index 1 tries 1, 2,
    // 3, -1 and 0 and returns the first.
    int i = index;
    // Each position is visited at most twice before a page route turns up.
    for (int step = 0; step < 2 * n + 2; ++step) {
        // A negative position counts from the end: with n = 3, -1 becomes 2.
        const int at = i < 0 ? n + i : i;
        if (i < n && at >= 0 && at < n && matches[at].isPageRoute()) return matches[at];
        i = i < n ? i + 1 : -1;
    }
    return std::nullopt;
}

std::optional<PageName> RoutingService::currentPage(int index) {
    const std::optional<RouteMatch> route = currentRoute(index);
    if (!route) return std::nullopt;
    return PageName::fromString(route->path());
}

std::optional<MyBuildContext> RoutingService::currentContext() {
    GoRouter* router = RoutingService::router();
    if (!router) return std::nullopt;
    return router->context();
}

QCoro::Task<MyBuildContext> RoutingService::firstRouteFuture() {
    auto first = routing().firstRoute.future();
    MyBuildContext context = co_await std::move(first);
    co_return context;
}

void RoutingService::addOldRoute(const RouterState& state) {
    const std::optional<PageName> page = currentPage();
    if (!page || page->isDonotSaveRoute()) return;
    // Pages that need an extra object cannot be reopened from the location alone.
    if (state.extra.isValid()) return;
    // The whole location is kept, query and fragment included, so a later start reopens the page
    // with the same parameters.
    oldRoute().add(state.location());
}

QWidget* RoutingService::globalShellRouteBuilder(const MyBuildContext& context, const RouterState& state,
                                                 StatefulNavigationShell* shell) {
    // The builder can run many times, but the future is completed only by the first build; reset()
    // puts in a new completer.
    if (!routing().firstRoute.isCompleted()) routing().firstRoute.complete(context);
    addOldRoute(state);
    QWidget* view = globalBuilder(context, state, shell);
    clipRounded(view, 8);
    return view;
}

ShellChrome RoutingService::shellChrome(std::optional<PageName> top, std::optional<PageName> beneath,
                                        bool storeIsNew, bool desktop, bool drawerShown) {
    // The default chrome has neither home nor drawer.
    if (!top || top->isNoShell() || (*top == PageName::store && storeIsNew)) return {};
    ShellChrome chrome;
    // A drawer page gets the home shell only on the desktop.
    chrome.home = top->isBottomNavigation() || (top->isDrawer() && desktop);
    // With the drawer on screen the page beneath decides, otherwise the top one. For a drawer page
    // over a page that is not one, the result is true while the drawer is hidden and false once it
    // is shown.
    if (drawerShown)
        chrome.drawer = beneath && beneath->isDrawer();
    else
        chrome.drawer = top->isDrawer();
    return chrome;
}

void RoutingService::reset() {
    RoutingState& state = routing();
    // The locator is withdrawn before it is destroyed, since RouteLocator was given only a plain
    // pointer. A locator set by someone else stays in place.
    if (RouteLocator::current() == state.locator.get()) RouteLocator::setCurrent(nullptr);
    state.locator.reset();
    state.userWatch.cancel();
    state.pagesUser.reset();
    // The router goes before the observer, because its configuration was given the observer's
    // address.
    state.router.reset();
    state.listenable.reset();
    state.observer.reset();
    state.oldRoute.reset();
    state.firstRoute = engine::Completer<MyBuildContext>();
    state.startLinkUsed = false;
}
