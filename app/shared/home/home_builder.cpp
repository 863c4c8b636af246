#include "shared/home/home_builder.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "routing/navigator.h"
#include "routing/page_forms/modal_barrier.h"
#include "routing/page_forms/open_container_page_route_args.h"
#include "routing/routing_service.h"
#include "routing/stateful_navigation_shell.h"
#include "shared/home/home_tab_bar.h"
#include "shared/home/scan_button.h"
#include "widgets/theme_service.h"

namespace {

// The theme sets no elevation for floating buttons, so the container starts at the usual one.
constexpr double kHomeScanClosedElevation = 6.0;
constexpr double kHomeScanClosedRadius = 50.0;
constexpr std::chrono::milliseconds kHomeScanDuration(500);

QPointer<ScanButton>& homeFloatKey() {
    static QPointer<ScanButton> button;
    return button;
}

OpenContainerPageRouteArgs homeScanArgs(QWidget* origin) {
    const QColor primary = ThemeService::baseTheme().colors.primary;
    return OpenContainerPageRouteArgs(origin, primary, primary, kHomeScanClosedElevation,
                                      CornerRadii::all(kHomeScanClosedRadius), kHomeScanDuration,
                                      QVariantMap(), QEasingCurve(QEasingCurve::InElastic),
                                      QEasingCurve(QEasingCurve::OutElastic));
}

// The page a branch starts at: its first route, or a nested shell's own first route.
std::optional<PageName> homeBranchRoot(const std::vector<std::shared_ptr<RouteBase>>& routes) {
    if (routes.empty()) return std::nullopt;
    const RouteBase* first = routes.front().get();
    if (const auto* page = dynamic_cast<const GoRoute*>(first)) return PageName::fromRoute(*page);
    return homeBranchRoot(first->routes);
}

}  // namespace

HomeBuilder::HomeBuilder(const RouterState& state, StatefulNavigationShell* shell, QWidget* parent)
    : HomeBuilderStateBase(parent),
      state_(state),
      shell_(shell),
      tabBar_(new HomeTabBar(ScanButton::kDockedSize / 2.0)),
      scanButton_(new ScanButton(this)) {
    setObjectName(QString::fromLatin1(PageName::homeKey));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (shell) {
        column->addWidget(shell, 1);
        shell->show();
    } else {
        column->addStretch(1);
    }
    column->addWidget(tabBar_);
    scanButton_->setObjectName(QStringLiteral("floatKey"));
    homeFloatKey() = scanButton_;
    connect(tabBar_, &HomeTabBar::tapped, this, &HomeBuilder::tap);
    connect(scanButton_, &QAbstractButton::clicked, this, [this] { run(scanne(this)); });
    // Once a barrier has come or gone for good (a deleted one is still a child while it goes).
    connect(&ModalBarrierWatch::instance(), &ModalBarrierWatch::changed, this, &HomeBuilder::placeScanButton,
            Qt::QueuedConnection);
    // Before the first build: the frame shows the right way from its first paint.
    tabBar_->setVisible(!desktop());
    scanButton_->setDocked(!desktop());
}

HomeBuilder::~HomeBuilder() {
    // The shell belongs to the router: it goes back to its keeper, not with this frame.
    Navigator::rescueKept(this);
}

void HomeBuilder::setRouterState(const RouterState& state) {
    state_ = state;
    setState();
}

int HomeBuilder::dockedInset(const QWidget* page) {
    const HomeBuilder* home = nullptr;
    for (QWidget* above = page ? page->parentWidget() : nullptr; above && !home;
         above = above->parentWidget())
        home = qobject_cast<HomeBuilder*>(above);
    if (!home) return 0;
    // Asked of the window, as build() does, not of the bar: a page may build
    // before the frame has shown or hidden its bar for the window's size.
    // Docked, the button rises half its height over the bar's edge.
    if (!home->desktop()) return ScanButton::kDockedSize / 2;
    // Floating, it needs its whole room, from the page it stands over only:
    // a detail page beside a list keeps none.
    const QRect area(page->mapTo(home, QPoint(0, 0)), page->size());
    return area.intersects(home->floatingPlace()) ? ScanButton::kFloatingRoom : 0;
}

QWidget* HomeBuilder::floatKey() {
    return homeFloatKey();
}

QList<PageName> HomeBuilder::pages() {
    QList<PageName> tabs{PageName::home, PageName::store, PageName::storage, PageName::orders};
    if (const std::optional<Role> role = MyBuildContext::role()) {
        const QList<PageName> barred = role->restrictedPages();
        tabs.removeIf([&barred](PageName page) { return barred.contains(page); });
    }
    return tabs;
}

std::vector<std::optional<PageName>> HomeBuilder::branchPages() {
    GoRouter* router = RoutingService::router();
    const std::vector<std::shared_ptr<RouteBase>> tree =
        router ? router->tree().routes() : RoutingService::routes();
    std::vector<std::optional<PageName>> roots;
    for (const std::shared_ptr<RouteBase>& node : tree) {
        const auto* main = dynamic_cast<const StatefulShellRoute*>(node.get());
        if (!main || main->key != QLatin1String(RoutingService::homeStatfulNavKey)) continue;
        for (const StatefulShellBranch& branch : main->branches)
            roots.push_back(homeBranchRoot(branch.routes));
    }
    return roots;
}

QCoro::Task<> HomeBuilder::scanne(QWidget* context, bool openContainer, QWidget* overrideKey,
                                  std::optional<PageName> pageName) {
    const OpenContainerPageRouteArgs args = homeScanArgs(overrideKey ? overrideKey : floatKey());
    // No page on top (a location that names none) counts as any other page.
    const std::optional<PageName> current = RoutingService::currentPage();
    if (pageName) {
        if (current == *pageName) co_return;
        PageName::NavigationOptions options;
        options.extra = openContainer ? args.toVariant() : QVariant(QVariantMap());
        auto opening = pageName->pushNamed(options);
        co_await std::move(opening);
        co_return;
    }
    const MyBuildContext where =
        context ? MyBuildContext(context) : RoutingService::currentContext().value_or(MyBuildContext());
    if (where.desktop()) {
        if (current == PageName::editRequest) co_return;
        auto editing = newRequest(where);
        co_await std::move(editing);
        co_return;
    }
    if (current == PageName::barcodeScanner) co_return;
    PageName::NavigationOptions options;
    options.extra = args.toVariant();
    auto scanning = PageName(PageName::barcodeScanner).pushNamed(options);
    co_await std::move(scanning);
}

void HomeBuilder::firstFrame() {
    // The back action is the app's own on the desktop already: nothing to tell the platform.
    if (state_.queryParameter(QStringLiteral("openContainer")) != QLatin1String("true")) return;
    const QString route = state_.queryParameter(QStringLiteral("route"));
    const std::optional<PageName> page = PageName::fromName(route);
    // A link may only open the pages that grow out of the scan button.
    if (!page || !page->isOpenContainerRoute()) {
        qInfo() << "Home shell: ignoring the link's route" << route;
        return;
    }
    run(scanne(this, true, nullptr, page));
}

void HomeBuilder::tap(int index) {
    const QList<PageName> tabs = pages();
    if (index < 0 || index >= tabs.size() || !shell_) return;
    const std::vector<std::optional<PageName>> roots = branchPages();
    const auto found = std::find(roots.begin(), roots.end(), std::optional<PageName>(tabs.at(index)));
    if (found == roots.end()) return;
    const int branch = static_cast<int>(found - roots.begin());
    // The tab of the branch shown takes it back to its root page.
    shell_->goBranch(branch, branch == shell_->currentIndex());
}

void HomeBuilder::build() {
    const bool onDesktop = desktop();
    const QList<PageName> tabs = pages();
    const std::optional<PageName> root = RoutingService::currentPage(1);
    tabBar_->setTabs(tabs, root ? static_cast<int>(tabs.indexOf(*root)) : -1);
    tabBar_->setVisible(!onDesktop);
    scanButton_->setDocked(!onDesktop);
    placeScanButton();
    update();
}

void HomeBuilder::placeScanButton() {
    const int side = scanButton_->width();
    // A dialog opened over the shell's pages dims them: the button goes with them.
    scanButton_->setVisible(!dialogOpen());
    // Floating, it stands over the pages, which keep room for it at their foot.
    QPoint at;
    if (tabBar_->isVisibleTo(this)) {
        // Its centre on the bar's top edge, in the middle of the notch.
        at = QPoint((width() - side) / 2, height() - HomeTabBar::kHeight - side / 2);
    } else {
        at = floatingPlace().topLeft();
    }
    scanButton_->move(at);
    scanButton_->raise();
}

QRect HomeBuilder::floatingPlace() const {
    constexpr int side = ScanButton::kFloatingSize;
    constexpr int margin = ScanButton::kFloatingMargin;
    const bool lor = layoutDirection() == Qt::LeftToRight;
    return {lor ? margin : width() - margin - side, height() - margin - side, side, side};
}

bool HomeBuilder::dialogOpen() const {
    const QList<ModalBarrier*> barriers = findChildren<ModalBarrier*>();
    return std::any_of(barriers.cbegin(), barriers.cend(),
                       [this](const ModalBarrier* barrier) { return barrier->isVisibleTo(this); });
}

void HomeBuilder::resizeEvent(QResizeEvent* event) {
    HomeBuilderStateBase::resizeEvent(event);
    placeScanButton();
}

void HomeBuilder::paintEvent(QPaintEvent*) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QPainter painter(this);
    painter.fillRect(rect(), desktop() ? colors.surface : colors.background);
}
