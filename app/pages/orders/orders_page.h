#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <optional>

#include "engine/async/value_subject.h"
#include "models/client.h"
#include "models/orders_filter.h"
#include "models/product.h"
#include "models/product_request.h"
#include "models/request_status.h"
#include "pages/orders/filtter_button.h"
#include "pages/orders/status_orders.h"
#include "routing/page_name.h"
#include "routing/router_state.h"
#include "shared/page_state_bases.h"

class BoardFilterChip;
class DrawerButton;
class FoldingFab;
class PrintingButton;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class StatusTabBar;

// The request board: one tab per request status the signed-in role may see,
// each the live list of that status's requests, all narrowed by one filter
// (a client, an expiry stage). Its bar holds the filter button, a button
// that lets go of the current tab's chosen cards and the printing button for
// them. On the desktop the routed request (or, with none open, the add
// button) stands beside the board in the other half.
class OrdersPageState : public OrdersPageStateBase {
    Q_OBJECT
public:
    OrdersPageState(QWidget* detail, QWidget* parent = nullptr);
    ~OrdersPageState() override;

    // The statuses the signed-in role sees, in tab order: clients and
    // carriers see delivering, done and refused; staff (and a user without
    // a role) all five.
    static QList<RequestStatus> statusList();
    // The status the "status" query names: the first whose name contains the
    // lower-cased text (pending for an empty one); none when no name does.
    static std::optional<RequestStatus> initRequestStatus(const QString& query);
    // The board enclosing the widget; null outside a board.
    static OrdersPageState* of(const QWidget* widget);

    // The filter every tab is narrowed by; a new listener hears the current one first.
    engine::ValueSubject<OrdersFilter> filterSubject{OrdersFilter{}};

    int tabCount() const;
    int currentIndex() const;
    RequestStatus currentStatus() const;
    // The list of the current tab, and of a status; null while it has none.
    StatusOrdersState* statusOrderSatate() const;
    StatusOrdersState* statusOrders(RequestStatus status) const;
    // The request open beside the board: the route's "orderId"; empty when none is.
    QString orderId() const;

    // Moves the board to the tab of the status; nothing when the role has no such tab.
    void moveToStatus(RequestStatus status);
    // Moves the board to the tab of the request's status: after a status
    // action on the request open beside it.
    void selectedRequest(const ProductRequest& req);

    // What the printing button prints: the current tab's chosen requests in
    // the order chosen, with the open request added to the choice; each with
    // its product, client, store and author. Empty when nothing is chosen.
    QCoro::Task<QList<ProductRequest>> printingSelection();

    StatusTabBar* tabBar() const { return tabBar_; }
    QLabel* title() const { return title_; }
    // The applied filter named under the bar; hidden while it is empty.
    BoardFilterChip* filterChip() const { return filterChip_; }
    FiltterButtonState* filterButton() const { return filterButton_; }
    QToolButton* clearSelectionButton() const { return clearSelection_; }
    PrintingButton* printingButton() const { return printing_; }
    QWidget* detailHalf() const { return detailHalf_; }
    // Null where the board offers none.
    QPushButton* addButton() const;

protected:
    // The route's state: at creation it names the first tab; each later one
    // may move the board to a status and filter it by a client.
    void setRouterState(const RouterState& state, bool created);

    void initState() override;
    void build() override;
    void dispose() override;
    bool onScrollNotification(const ScrollNotification& notification) override;

private:
    QWidget* makeBoard();
    QWidget* makeAppBar();
    void makeLists(const QList<RequestStatus>& statuses, int index);
    void showTab(int index);
    void placeFilterButton();
    void onFilterSaved(const OrdersFilter& filter);
    void clearCurrentSelection();
    QCoro::Task<> animateStatus(RouterState state);
    QCoro::Task<> animateFilter(RouterState state);
    // A request opened beside the board (from a card, a link, a scanned
    // code) moves the board to its status's tab once.
    QCoro::Task<> showOpenedRequestTab(RouterState state);

    std::optional<RouterState> routerState_;
    QList<RequestStatus> statuses_;
    QList<QPointer<StatusOrdersState>> lists_;
    QWidget* board_ = nullptr;
    QWidget* appBar_ = nullptr;
    QGridLayout* barGrid_ = nullptr;
    QHBoxLayout* leadingSlot_ = nullptr;
    QHBoxLayout* actionsSlot_ = nullptr;
    DrawerButton* drawer_ = nullptr;
    QLabel* title_ = nullptr;
    QPointer<FiltterButtonState> filterButton_;
    BoardFilterChip* filterChip_ = nullptr;
    QToolButton* clearSelection_ = nullptr;
    PrintingButton* printing_ = nullptr;
    StatusTabBar* tabBar_ = nullptr;
    QStackedWidget* views_ = nullptr;
    QWidget* fabBox_ = nullptr;
    FoldingFab* fab_ = nullptr;
    QWidget* detailHalf_ = nullptr;
    engine::Subscription filterSubscription_;
    bool filterOnDesktop_ = false;
    // The request whose tab the board last moved to.
    QString tabShownFor_;
};

// The page of the board's route.
class OrdersPage : public OrdersPageState, public RoutedContent {
    Q_OBJECT
public:
    OrdersPage(const RouterState& state, QWidget* detail, const QString& pageKey);

    const QString& pageKey() const { return pageKey_; }
    void didUpdateRouterState(const RouterState& state) override { setRouterState(state, false); }

    // "Add Request": opens the editor of a new request. Its label folds with scrollPos.
    static QPushButton* floatingButton();
    // How far the add button's label shows: 1 at the top of a list, 0 from
    // 200 units of scrolling on.
    static engine::ValueSubject<double>& scrollPos();

    struct RequestOptions {
        std::optional<Client> client{};
        bool edit = true;
        std::optional<Product> prod{};
        bool push = false;
        std::optional<ProductRequest> req{};
        std::optional<RequestStatus> status{};
    };
    // Opens the request's editor (edit) or its page, for a new request when
    // there is none. Pushed when asked or on a mobile-class screen, and then
    // completes with the request the page closes with; otherwise the router
    // goes there and it completes at once with nothing.
    static QCoro::Task<std::optional<ProductRequest>> go2Request(MyBuildContext context,
                                                                 RequestOptions options);
    // Where go2Request leads: the page, its path and query parameters, its extra.
    static std::pair<PageName, PageName::NavigationOptions> requestLocation(const RequestOptions& options);

    // The three take the context by value: they use it after they first
    // wait, when a caller's temporary is long gone.
    // Asks in an error toast whether to delete the request and, on "Yes",
    // deletes it. True only when the request was deleted: the timer, a
    // dismissal or a refused delete answer false and leave the page as it is.
    static QCoro::Task<bool> ask2DeleteReq(MyBuildContext context, ProductRequest req);
    // Deletes the request and says how it went; the store service shows a refusal itself.
    static QCoro::Task<bool> _deleteReq(MyBuildContext context, ProductRequest req);

private:
    QString pageKey_;
};
