/*
 * Builds the request board and keeps its tabs, lists and filter in step with the route. The first
 * route state, given at construction, makes the tabs; each state, first or later, may then move
 * the tab or narrow the filter through coroutines that can wait on the store. filterSubject is the
 * one source of the filter: the chip, the filter button and the route write to it, and the
 * subscription made in initState brings the chip and the button up to date. The tabs, statuses_,
 * lists_ and the pages of views_ share one index, so makeLists rebuilds them together.
 */
#include "pages/orders/orders_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/detail_half.h"
#include "pages/orders/board_filter_chip.h"
#include "pages/orders/filtter_button.h"
#include "pages/orders/status_orders.h"
#include "pages/orders/status_tab_bar.h"
#include "printing/printing_button.h"
#include "printing/printing_service.h"
#include "routing/my_route_observer.h"
#include "routing/navigator.h"
#include "routing/route_extra.h"
#include "routing/routing_service.h"
#include "services/resp.h"
#include "services/store_service.h"
#include "services/theme_colors.h"
#include "shared/bar_icon_button.h"
#include "shared/drawer_button.h"
#include "shared/folding_fab.h"
#include "shared/list/list_page_parts.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kBoardAppBarHeight = 56;
constexpr int kBoardBarButtonSize = 44;
constexpr int kBoardBarIconSize = 24;

// The id a new request's editor stands under: no request has it.
const QString kNewRequestId = QStringLiteral("new");

}  // namespace

OrdersPageState::OrdersPageState(QWidget* detail, QWidget* parent) : OrdersPageStateBase(parent) {
    setObjectName(QStringLiteral("OrdersPage"));
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    board_ = makeBoard();
    // Ignored widths share the row by stretch alone: two equal halves.
    board_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(board_, 1);
    detailHalf_ = makeDetailHalf(this, detail);
    row->addWidget(detailHalf_, 1);
    // Hidden until build has found out whether this is a desktop layout.
    detailHalf_->hide();
}

OrdersPageState::~OrdersPageState() {
    // The detail belongs to the router: while its keeper lives, it goes back
    // there; once the whole router is going, it goes with the page.
    Navigator::rescueKept(this);
}

QWidget* OrdersPageState::makeBoard() {
    auto* board = new QWidget(this);
    board->setObjectName(QStringLiteral("ordersBoard"));
    auto* column = new QVBoxLayout(board);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeAppBar());
    // The applied filter, named, with its own way to clear it.
    filterChip_ = new BoardFilterChip(board);
    connect(filterChip_, &BoardFilterChip::cleared, this, [this] { filterSubject.add(OrdersFilter{}); });
    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(12, 4, 12, 0);
    chipRow->addWidget(filterChip_, 0, Qt::AlignLeading);
    chipRow->addStretch(1);
    column->addLayout(chipRow);
    tabBar_ = new StatusTabBar(board);
    auto* tabsRow = new QHBoxLayout;
    tabsRow->setContentsMargins(12, 4, 12, 0);
    tabsRow->addWidget(tabBar_, 1);
    column->addLayout(tabsRow);

    auto* area = new QWidget(board);
    views_ = new QStackedWidget(area);
    views_->setObjectName(QStringLiteral("ordersViews"));
    // The cast is unchecked: it holds because floatingButton makes a FoldingFab behind its
    // QPushButton return type. Changing what that function creates means changing this line too.
    fab_ = static_cast<FoldingFab*>(OrdersPage::floatingButton());
    // Shown on narrower screens to staff only.
    fabBox_ = ListPageParts::fabBox(area, fab_);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    // Both go into the same grid cell, so the button floats over the trailing bottom corner of the
    // list instead of taking a row from it.
    grid->addWidget(views_, 0, 0);
    grid->addWidget(fabBox_, 0, 0, Qt::AlignBottom | Qt::AlignTrailing);
    column->addWidget(area, 1);

    // A tab change by the user and one by moveToStatus both reach showTab through this signal;
    // makeLists blocks it and calls showTab itself.
    connect(tabBar_, &QTabBar::currentChanged, this, &OrdersPageState::showTab);
    return board;
}

QWidget* OrdersPageState::makeAppBar() {
    appBar_ = new QWidget;
    appBar_->setObjectName(QStringLiteral("appBar"));
    appBar_->setFixedHeight(kBoardAppBarHeight);
    drawer_ = new DrawerButton(this);
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("ordersTitle"));
    title_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    title_->setAlignment(Qt::AlignCenter);

    clearSelection_ = new BarIconButton(kBoardBarButtonSize, kBoardBarIconSize);
    clearSelection_->setObjectName(QStringLiteral("clearSelectionButton"));
    connect(clearSelection_, &QToolButton::clicked, this, &OrdersPageState::clearCurrentSelection);
    printing_ = new PrintingButton(QStringLiteral("orders"), [this] { return printingSelection(); });

    leadingSlot_ = new QHBoxLayout;
    leadingSlot_->setSpacing(4);
    leadingSlot_->addWidget(drawer_);
    actionsSlot_ = new QHBoxLayout;
    actionsSlot_->setSpacing(4);
    actionsSlot_->addWidget(clearSelection_);
    actionsSlot_->addWidget(printing_);
    // Both sides take equal room, so the title stands in the middle.
    barGrid_ = new QGridLayout(appBar_);
    barGrid_->setContentsMargins(12, 0, 12, 0);
    barGrid_->addLayout(leadingSlot_, 0, 0, Qt::AlignLeading | Qt::AlignVCenter);
    barGrid_->addWidget(title_, 0, 1, Qt::AlignCenter);
    barGrid_->addLayout(actionsSlot_, 0, 2, Qt::AlignTrailing | Qt::AlignVCenter);
    barGrid_->setColumnStretch(0, 1);
    barGrid_->setColumnStretch(2, 1);
    return appBar_;
}

QList<RequestStatus> OrdersPageState::statusList() {
    const std::optional<Role> role = MyBuildContext::role();
    // Roles compare by rank, and a missing role falls through to the full set. When a role below
    // employee arrives later, the count drops from five to three and build makes the lists anew.
    if (role && *role < Role::employee)
        return {RequestStatus::delivering, RequestStatus::done, RequestStatus::refused};
    return RequestStatus::values();
}

std::optional<RequestStatus> OrdersPageState::initRequestStatus(const QString& query) {
    return RequestStatus::fromStringOrNull(query);
}

OrdersPageState* OrdersPageState::of(const QWidget* widget) {
    // The search starts at the parent, so a board passed in does not find itself.
    for (QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto* board = qobject_cast<OrdersPageState*>(parent)) return board;
    return nullptr;
}

int OrdersPageState::tabCount() const {
    return tabBar_->count();
}

int OrdersPageState::currentIndex() const {
    return tabBar_->currentIndex();
}

// Falls back to pending when no tab is current, so the result alone does not prove that a pending
// tab exists; clients, for one, have none.
RequestStatus OrdersPageState::currentStatus() const {
    const int index = currentIndex();
    return index >= 0 && index < statuses_.size() ? statuses_[index] : RequestStatus(RequestStatus::pending);
}

// Null has two causes: the role has no such tab, or the tab has not been shown yet and its list is
// still unmade. The second bounds check covers statuses_ and lists_ differing in length while
// makeLists fills them.
StatusOrdersState* OrdersPageState::statusOrders(RequestStatus status) const {
    const qsizetype index = statuses_.indexOf(status);
    return index >= 0 && index < lists_.size() ? lists_[index].data() : nullptr;
}

StatusOrdersState* OrdersPageState::statusOrderSatate() const {
    return statuses_.isEmpty() ? nullptr : statusOrders(currentStatus());
}

QString OrdersPageState::orderId() const {
    return routerState_ ? routerState_->pathParameters.value(QStringLiteral("orderId")) : QString();
}

QPushButton* OrdersPageState::addButton() const {
    return fab_;
}

void OrdersPageState::moveToStatus(RequestStatus status) {
    const qsizetype index = statuses_.indexOf(status);
    // Changing the index emits currentChanged, and showTab then makes the list if needed. Setting
    // the index that is already current emits nothing.
    if (index >= 0) tabBar_->setCurrentIndex(int(index));
}

void OrdersPageState::selectedRequest(const ProductRequest& req) {
    moveToStatus(req.status);
}

void OrdersPageState::makeLists(const QList<RequestStatus>& statuses, int index) {
    while (views_->count() > 0) {
        QWidget* tab = views_->widget(0);
        // deleteLater frees the tab only once control is back in the event loop, so the list is
        // unmounted now instead of staying mounted until then.
        if (auto* list = tab->findChild<StatusOrdersState*>()) list->unmount();
        views_->removeWidget(tab);
        tab->deleteLater();
    }
    lists_.clear();
    statuses_ = statuses;
    // Refilling the bar can change its current index, and showTab would then run while lists_ is
    // empty or half filled. The blocker lasts to the end of the function, which is why showTab is
    // called directly below.
    const QSignalBlocker quiet(tabBar_);
    tabBar_->setStatuses(statuses);
    // Each tab's list is made when the tab first shows.
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        auto* tab = new QWidget;
        auto* holder = new QVBoxLayout(tab);
        holder->setContentsMargins(0, 0, 0, 0);
        views_->addWidget(tab);
        // The null entry keeps lists_ aligned with the tabs until showTab replaces it.
        lists_.append(nullptr);
    }
    // Index 4 kept from five tabs becomes 2 when three remain, and -1 from an empty bar becomes 0.
    // The list of statuses must not be empty: the upper bound would be -1, below the lower one,
    // which std::clamp does not allow.
    const int current = std::clamp(index, 0, int(statuses.size()) - 1);
    tabBar_->setCurrentIndex(current);
    showTab(current);
}

void OrdersPageState::showTab(int index) {
    // QTabBar reports -1 when it has no current tab.
    if (index < 0 || index >= lists_.size()) return;
    if (!lists_[index]) {
        QWidget* tab = views_->widget(index);
        auto* list = new StatusOrdersState(statuses_[index], tab);
        tab->layout()->addWidget(list);
        lists_[index] = list;
    }
    views_->setCurrentIndex(index);
}

void OrdersPageState::setRouterState(const RouterState& state, bool created) {
    // Stored before anything else, because showOpenedRequestTab compares its id with orderId(),
    // which reads this state.
    routerState_ = state;
    if (created) {
        const QList<RequestStatus> statuses = statusList();
        const std::optional<RequestStatus> named =
            initRequestStatus(state.queryParameter(QStringLiteral("status")));
        // For a client a query naming pending, or an empty one, gives -1 here, as that role has no
        // such tab; the board then opens on tab 0, delivering.
        const qsizetype index = named ? statuses.indexOf(*named) : -1;
        makeLists(statuses, int(std::max<qsizetype>(index, 0)));
    } else {
        run(animateStatus(state));
    }
    // A board opened with a client applies it at once.
    run(animateFilter(state));
    run(showOpenedRequestTab(state));
    // Tabs not shown yet have a null entry and are skipped.
    for (const QPointer<StatusOrdersState>& list : std::as_const(lists_))
        if (list) list->listView()->viewport()->update();
}

QCoro::Task<> OrdersPageState::animateStatus(RouterState state) {
    const QString query = state.queryParameter(QStringLiteral("status"));
    // An empty query must be caught before the lookup, which would take it for pending and move
    // the board there.
    const std::optional<RequestStatus> status = query.isEmpty() ? std::nullopt : initRequestStatus(query);
    MyRouteObserver& history = RoutingService::routeObserver();
    // The query counts only on the way from the statistics page. On other route changes, such as
    // opening a request, the tab the user chose stays.
    if (!status || history.last() != PageName::statistics) co_return;
    moveToStatus(*status);
    history.force(PageName::orders);
}

// The state is taken by value: the copy lives in the coroutine's frame, while the reference
// setRouterState was given may be gone after the wait.
QCoro::Task<> OrdersPageState::animateFilter(RouterState state) {
    const QString clientId = state.queryParameter(QStringLiteral("client")).trimmed();
    if (clientId.isEmpty()) co_return;
    std::optional<Client> client = routeExtraEntry<Client>(state.extra.toMap(), QStringLiteral("client"));
    // A client handed over in the extra saves a read, but only if its id is the one in the query;
    // otherwise the store is asked.
    if (!client || client->id != clientId) {
        auto fetching = whileMounted(StoreService::getClient(clientId));
        try {
            client = co_await std::move(fetching);
        } catch (const PageGone&) {
            // Passed on instead of being treated as a failed read, so that nothing below touches a
            // page that is gone.
            throw;
        } catch (const std::exception&) {
            // A client that cannot be read leaves the filter and the tab as they are.
            co_return;
        }
    }
    // Looked up after the wait, not before: if the last page is no longer the clients page when
    // the client arrives, neither tab nor filter changes.
    MyRouteObserver& history = RoutingService::routeObserver();
    if (!client || history.last() != PageName::clients) co_return;
    const QString query = state.queryParameter(QStringLiteral("status"));
    if (const std::optional<RequestStatus> status = query.isEmpty() ? std::nullopt : initRequestStatus(query))
        moveToStatus(*status);
    // Only the client is replaced. The filter's own status is carried over, and it is separate
    // from the request status that picked the tab above.
    const OrdersFilter current = filterSubject.value().value_or(OrdersFilter{});
    filterSubject.add(current.copyWith(client, current.status));
    history.force(PageName::orders);
}

QCoro::Task<> OrdersPageState::showOpenedRequestTab(RouterState state) {
    const QString id = state.pathParameters.value(QStringLiteral("orderId"));
    if (id.isEmpty() || id == QLatin1String("new") || id == tabShownFor_) co_return;
    // Marked before the read, so another route state for the same request starts no second read
    // and does not pull the user back from a tab chosen since. Opening A, then B, then A again
    // moves the board each time, as only the last id is kept.
    tabShownFor_ = id;
    std::optional<ProductRequest> req =
        routeExtraEntry<ProductRequest>(state.extra.toMap(), QStringLiteral("req"));
    if (!req || req->id != id) {
        auto reading = whileMounted(StoreService::getRequest(id));
        try {
            req = co_await std::move(reading);
        } catch (const PageGone&) {
            throw;
        } catch (const std::exception&) {
            // A request that cannot be read leaves the tab as it is; its page says why.
            co_return;
        }
    }
    // Only while it is still the one open: a later one has its own move.
    if (req && orderId() == id) moveToStatus(req->status);
}

void OrdersPageState::initState() {
    engine::detach(PrintingService::instance().loadFont());
    filterSubscription_ = filterSubject.stream().listen([this](const OrdersFilter& filter) {
        // An equal filter leaves the button in place; only a different one costs a new button.
        if (!filterButton_ || !(filterButton_->widget().appliedFilter == filter)) placeFilterButton();
        filterChip_->setFilter(filter);
    });
    placeFilterButton();
    filterChip_->setFilter(filterSubject.value().value_or(OrdersFilter{}));
    OrdersPageStateBase::initState();
}

void OrdersPageState::dispose() {
    // The listener captures this, so it is cut off before the base class takes the page down.
    filterSubscription_.cancel();
    OrdersPageStateBase::dispose();
}

void OrdersPageState::placeFilterButton() {
    // Each applied filter gets a fresh button, as it is keyed by the filter.
    if (filterButton_) {
        // The new filter may come from this very button's onFilterSaved, with its code still on
        // the stack, so it is released by deleteLater and not deleted here.
        filterButton_->unmount();
        filterButton_->deleteLater();
    }
    FiltterButton widget;
    widget.appliedFilter = filterSubject.value().value_or(OrdersFilter{});
    widget.onFilterSaved = [this](const OrdersFilter& filter) { onFilterSaved(filter); };
    filterButton_ = new FiltterButtonState(std::move(widget), appBar_);
    // Remembers which slot the button went into; build compares it with the present layout and
    // places a new button when they differ.
    filterOnDesktop_ = desktop();
    (filterOnDesktop_ ? leadingSlot_ : actionsSlot_)->addWidget(filterButton_);
    filterButton_->show();
}

void OrdersPageState::onFilterSaved(const OrdersFilter& filter) {
    filterSubject.add(filter);
}

void OrdersPageState::clearCurrentSelection() {
    if (StatusOrdersState* list = statusOrderSatate()) list->clearSelected();
}

QCoro::Task<QList<ProductRequest>> OrdersPageState::printingSelection() {
    StatusOrdersState* list = statusOrderSatate();
    if (!list) co_return {};
    const QString open = orderId();
    // The request open in the other half counts as chosen, and it stays chosen in the list after
    // printing.
    if (!open.isEmpty() && open != kNewRequestId) list->addSelected(open);
    const QStringList ids = list->selected();
    if (ids.isEmpty()) co_return {};
    const QList<ProductRequest> loaded = list->formatedList();
    QList<ProductRequest> chosen;
    for (const QString& id : ids) {
        // Walking the ids keeps the order of choice. An id the current list has not loaded is left
        // out: ids 7, 3, 9 with 3 not loaded give 7, 9. This also drops an open request that
        // belongs to another tab.
        const auto found =
            std::ranges::find_if(loaded, [&id](const ProductRequest& req) { return req.id == id; });
        if (found != loaded.end()) chosen.append(*found);
    }
    // Every request completes at the same time; they are awaited in order.
    std::vector<QCoro::Task<>> loading;
    // The loads work on the elements of chosen in place, so chosen must not grow or be reordered
    // from here until the last one is done.
    loading.reserve(chosen.size());
    for (ProductRequest& req : chosen) loading.push_back(req.loadLocals());
    for (QCoro::Task<>& task : loading) {
        auto waiting = std::move(task);
        co_await std::move(waiting);
    }
    co_return chosen;
}

void OrdersPageState::build() {
    // Comparing the counts is enough while statusList has two results, of three and five tabs. Two
    // sets of the same length would go unnoticed here.
    const QList<RequestStatus> statuses = statusList();
    // The role changed the tabs: new lists, the index kept where it still fits.
    if (statuses.size() != statuses_.size()) makeLists(statuses, currentIndex());
    const bool onDesktop = desktop();
    if (filterButton_ && filterOnDesktop_ != onDesktop) placeFilterButton();
    title_->setText(MyString::tr("Orders"));
    clearSelection_->setIcon(AppIcons::icon(AppIcons::Name::highlightOff,
                                            ThemeColors::of(Resp::dark()).onSurface, kBoardBarIconSize));
    clearSelection_->setToolTip(MyString::tr("Clear All"));
    drawer_->setVisible(!onDesktop);
    fabBox_->setVisible(!onDesktop && MyBuildContext::safeRole() >= Role::employee);
    detailHalf_->setVisible(onDesktop);
    // A role set again still says the palette changed, which builds the page again.
    const QPalette::ColorRole background = onDesktop ? QPalette::Base : QPalette::Window;
    if (backgroundRole() != background) setBackgroundRole(background);
    // The bar's sides take equal room: the title stays in the middle.
    barGrid_->setColumnMinimumWidth(0, actionsSlot_->sizeHint().width());
    // Each side takes the other's width as its minimum: with 44 of leading buttons and 92 of
    // actions, the left column is held to 92 and the title is not pushed off centre.
    barGrid_->setColumnMinimumWidth(2, leadingSlot_->sizeHint().width());
}

bool OrdersPageState::onScrollNotification(const ScrollNotification& notification) {
    // At 50 pixels this gives 0.75, at 300 the -0.5 is clamped to 0, and an overscroll of -20
    // gives 1.1, clamped to 1. On the desktop the value is left alone, as the board's add button
    // is hidden there.
    if (!desktop()) OrdersPage::scrollPos().add(std::clamp(1 - notification.pixels / 200, 0.0, 1.0));
    return true;
}

OrdersPage::OrdersPage(const RouterState& state, QWidget* detail, const QString& pageKey)
    : OrdersPageState(detail), pageKey_(pageKey) {
    // This runs before initState, so a filter the route sets at once is already in filterSubject
    // when initState places the button and fills the chip.
    setRouterState(state, true);
}
