#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <map>

#include "pages/home/clients/clients_page.h"
#include "pages/home/storage/storage_page.h"
#include "pages/orders/orders_page.h"
#include "routing/my_go_route.h"
#include "routing/navigator.h"
#include "routing/routing_service.h"
#include "routing/screen_view_observer.h"
#include "services/analytics/analytic_service.h"
#include "shared/drawer/my_drawer.h"
#include "shared/hero/hero_controller.h"
#include "shared/home/home_builder.h"

// The router's side that knows the app's pages and its shell: written here,
// above the pages, so routing itself never includes a page.

namespace {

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

std::vector<NavigatorObserver*> RoutingService::appObservers() {
    std::vector<NavigatorObserver*> observers{&AnalyticService::analyticsObserver(),
                                              &HeroController::instance()};
    if (AnalyticService::isWinClientInitialized()) observers.push_back(&AnalyticService::winObserver());
    return observers;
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
