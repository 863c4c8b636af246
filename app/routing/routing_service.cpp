#include "routing/routing_service.h"

#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "engine/async/completer.h"
#include "pages/home/clients_page.h"
#include "pages/home/storage_page.h"
#include "pages/orders/orders_page.h"
#include "routing/go_router_gaurds.h"
#include "routing/my_go_route.h"
#include "routing/my_route_observer.h"
#include "routing/page_forms/default_page.h"
#include "routing/rounded_clip.h"
#include "routing/route_listenable.h"
#include "routing/router_locator.h"
#include "routing/stateful_navigation_shell.h"
#include "services/analytics/analytic_service.h"
#include "services/analytics/screen_view_observer.h"
#include "services/auth_service.h"
#include "services/dynamic_link_service.h"
#include "services/resp.h"
#include "services/uri_extension.h"
#include "shared/drawer/my_drawer.h"
#include "shared/hero/hero_controller.h"
#include "shared/home/home_builder.h"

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
        if (state.pagesUser) RoutingService::oldRoute().add(QStringLiteral("/"));
        return;
    }
    if (state.pagesUser && *state.pagesUser != *uid && state.router) state.router->forgetPages();
    state.pagesUser = uid;
}

RoutingState& routing() {
    static auto* state = new RoutingState();
    return *state;
}

const QString& navKeyText() {
    static const QString key = QString::fromLatin1(RoutingService::navKey);
    return key;
}

// The detail half of a list page on the desktop: the list's "add" button
// centred while no record is open, else the nested stack of the record's
// pages. One per list, kept by the router while no page shows it, so the
// list page keeps its place while records open and close beside it.
class ListDetailSlot : public QWidget {
public:
    ListDetailSlot(Navigator* nested, QPushButton* addButton, QWidget* keeper) : QWidget(keeper) {
        auto* layout = new QStackedLayout(this);
        auto* centred = new QWidget();
        auto* centring = new QVBoxLayout(centred);
        centring->addWidget(addButton, 0, Qt::AlignCenter);
        layout->addWidget(centred);
        layout->addWidget(nested);
        add_ = centred;
        nested_ = nested;
    }

    void showAdd(bool add) {
        auto* layout = static_cast<QStackedLayout*>(this->layout());
        if (add || !nested_) {
            layout->setCurrentWidget(add_);
            return;
        }
        // A nested stack taken back by its keeper meanwhile comes home first.
        if (nested_->parentWidget() != this) layout->addWidget(nested_);
        layout->setCurrentWidget(nested_);
    }

    QWidget* addView() const { return add_; }

private:
    QPointer<QWidget> add_;
    QPointer<Navigator> nested_;
};

ListDetailSlot* detailSlot(Navigator* nested, PageName list,
                           const std::function<QPushButton*()>& makeButton) {
    static std::map<PageName::Value, QPointer<ListDetailSlot>> made;
    QPointer<ListDetailSlot>& slot = made[list];
    QWidget* keeper = Navigator::keeperOf(nested);
    if (!slot || slot->parentWidget() == nullptr) {
        slot = new ListDetailSlot(nested, makeButton(), keeper);
        slot->addView()->setObjectName(list.keyName() + QStringLiteral("AddButton"));
        if (keeper) Navigator::keep(slot, keeper);
    }
    return slot;
}

// A plain shell around one list page and its detail pages: on the desktop
// the list stays and shows the detail (or its "add" button) beside it; on
// a narrower window the page of the location shows alone.
std::shared_ptr<ShellRoute> listShell(PageName list, std::function<QPushButton*()> addButton,
                                      std::vector<std::shared_ptr<RouteBase>> details) {
    auto shell = std::make_shared<ShellRoute>();
    shell->navigatorKey = list.keyName() + QStringLiteral("ShellNavKey");
    shell->pageBuilder = [list, addButton](const MyBuildContext& context, const RouterState& state,
                                           Navigator* nested) -> RoutePagePtr {
        const PageName page = PageName::fromState(state);
        ListDetailSlot* slot = detailSlot(nested, list, addButton);
        slot->showAdd(page == list);
        return (context.desktop() ? list : page).pageBuilder(context, state, slot);
    };
    shell->routes.push_back(list.goRoute(true, std::move(details)));
    return shell;
}

}  // namespace

std::vector<std::shared_ptr<RouteBase>> RoutingService::routes() {
    const auto branch = &MyGoRoute::statefulShellBranch;
    auto main = std::make_shared<StatefulShellRoute>();
    main->key = QString::fromLatin1(homeStatfulNavKey);
    main->builder = &RoutingService::globalShellRouteBuilder;
    main->branches = {
        branch(PageName(PageName::home).goRoute(true), QStringLiteral("homeNavKey")),
        branch(PageName(PageName::store).goRoute(true), QStringLiteral("storeNavKey")),
        branch(listShell(PageName::storage, &StoragePage::floatingButton,
                         {PageName(PageName::editProduct).goRoute()}),
               QStringLiteral("storageNavKey")),
        branch(listShell(
                   PageName::orders, &OrdersPage::floatingButton,
                   {PageName(PageName::order).goRoute(false, {PageName(PageName::editRequest).goRoute()})}),
               QStringLiteral("ordersNavKey")),
        branch(listShell(PageName::clients, &ClientsPage::floatingButton,
                         {PageName(PageName::editClient).goRoute()}),
               QStringLiteral("clientsNavKey")),
        branch(PageName(PageName::roles).goRoute(true, {PageName(PageName::viewProfile).goRoute()}),
               QStringLiteral("rolesNavKey")),
        branch(PageName(PageName::statistics).goRoute(true), QStringLiteral("statisticsNavKey")),
    };
    std::vector<std::shared_ptr<RouteBase>> tree{main};
    tree.push_back(
        PageName(PageName::settings)
            .goRoute(
                true,
                {PageName(PageName::changeLang).goRoute(), PageName(PageName::printingSettings).goRoute(true),
                 PageName(PageName::profile).goRoute(true, {PageName(PageName::changePassword).goRoute()}),
                 PageName(PageName::aboutUs).goRoute(), PageName(PageName::help).goRoute()}));
    for (PageName page : {PageName::certPdfPreview, PageName::invoicePdfPreview, PageName::barcodeScanner,
                          PageName::imageViewer, PageName::addressPicker, PageName::webview})
        tree.push_back(page.goRoute(true));
    tree.push_back(PageName(PageName::signIn)
                       .goRoute(true, {PageName(PageName::signUp).goRoute(),
                                       PageName(PageName::forgotPassword).goRoute(),
                                       PageName(PageName::resetPassword).goRoute()}));
    tree.push_back(PageName(PageName::pickStore).goRoute(true));
    tree.push_back(PageName(PageName::mustUpdate).goRoute(true));
    return tree;
}

GoRouter& RoutingService::createRoute(const QString& initialLocation) {
    RoutingState& state = routing();
    if (state.router) return *state.router;
    GoRouter::Config config;
    config.initialLocation = initialLocation;
    config.rootNavigatorKey = navKeyText();
    config.routes = routes();
    config.observers = {&routeObserver(), &AnalyticService::analyticsObserver(), &HeroController::instance()};
    if (AnalyticService::isWinClientInitialized())
        config.observers.push_back(&AnalyticService::winObserver());
    config.redirect = GoRouterGaurds::defaultGaurd();
    config.redirectLimit = 5;
    state.router = std::make_unique<GoRouter>(std::move(config));
    QObject::connect(&refreshListenable(), &RouteListenable::changed, state.router.get(), &GoRouter::refresh);
    state.pagesUser = AuthService::uid();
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
    int i = index;
    // Each position is visited at most twice before a page route turns up.
    for (int step = 0; step < 2 * n + 2; ++step) {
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
    oldRoute().add(state.location());
}

QWidget* RoutingService::globalShellRouteBuilder(const MyBuildContext& context, const RouterState& state,
                                                 StatefulNavigationShell* shell) {
    if (!routing().firstRoute.isCompleted()) routing().firstRoute.complete(context);
    addOldRoute(state);
    QWidget* view = globalBuilder(context, state, shell);
    clipRounded(view, 8);
    return view;
}

QWidget* RoutingService::globalBuilder(const MyBuildContext& context, const RouterState& state,
                                       StatefulNavigationShell* shell) {
    const std::optional<PageName> top = currentPage();
    const bool storeIsNew = top == PageName::store && state.hasQueryItem(QStringLiteral("new"));
    const ShellChrome chrome =
        shellChrome(top, currentPage(-2), storeIsNew, context.desktop(), MyDrawer::isVisible());
    QWidget* view = shell;
    // One home shell lives across the pages of the tabs.
    static QPointer<HomeBuilder> home;
    if (chrome.home) {
        if (home)
            home->setRouterState(state);
        else
            home = new HomeBuilder(state, shell);
        view = home;
    }
    MyDrawer* drawer = MyDrawer::current();
    if (!chrome.drawer) return view;
    if (!drawer) return new MyDrawer(view);
    // The drawer stays, with its state, and takes the new view in.
    QWidget* old = drawer->setChild(view);
    if (old && old != shell && !old->isAncestorOf(view)) {
        Navigator::retire(old);
        delete old;
    }
    return drawer;
}

ShellChrome RoutingService::shellChrome(std::optional<PageName> top, std::optional<PageName> beneath,
                                        bool storeIsNew, bool desktop, bool drawerShown) {
    if (!top || top->isNoShell() || (*top == PageName::store && storeIsNew)) return {};
    ShellChrome chrome;
    chrome.home = top->isBottomNavigation() || (top->isDrawer() && desktop);
    if (drawerShown)
        chrome.drawer = beneath && beneath->isDrawer();
    else
        chrome.drawer = top->isDrawer();
    return chrome;
}

void RoutingService::reset() {
    RoutingState& state = routing();
    if (RouteLocator::current() == state.locator.get()) RouteLocator::setCurrent(nullptr);
    state.locator.reset();
    state.userWatch.cancel();
    state.pagesUser.reset();
    state.router.reset();
    state.listenable.reset();
    state.observer.reset();
    state.oldRoute.reset();
    state.firstRoute = engine::Completer<MyBuildContext>();
    state.startLinkUsed = false;
}
