#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <optional>

#include "engine/async/completer.h"
#include "engine/async/resettable_completer.h"
#include "engine/async/subscription.h"
#include "models/client.h"
#include "models/product.h"
#include "models/product_request.h"
#include "models/request_status.h"
#include "pages/orders/order_steps.h"
#include "routing/router_state.h"
#include "shared/page_state_bases.h"
#include "utils/value_notifier.h"

class ClientListTile;
class OrderAppBar;
class OrderLinkPanel;
class OrderMissingView;
class OrderStatusSteps;
class OrderTotalHeader;
class ProductListTile;
class ProgressRing;
class QFrame;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// One request of the current store, where staff move it through its life:
// its total, client and product, its link with a QR code, and the status
// steps whose current one carries the buttons that move it on. The request
// is followed live, so a change made on another computer shows at once; a
// request the route brings along shows before the first live value.
class OrderPageState : public OrderPageStateBase {
    Q_OBJECT
public:
    // The first pixels of scrolling, over which the app bar folds from 110 to 56.
    static constexpr int kFoldDistance = 54;

    explicit OrderPageState(RouterState state, QWidget* parent = nullptr);
    ~OrderPageState() override;

    // ---- Route data -------------------------------------------------------

    // The request's id, from the path.
    QString orderId() const;
    const RouterState& routerState() const { return state_; }
    // New route data for the page that stays: another order id starts over.
    void routeChanged(RouterState state);

    // ---- What the page knows ------------------------------------------------

    const std::optional<ProductRequest>& req() const { return req_; }
    const std::optional<Client>& client() const { return client_; }
    const std::optional<Product>& prod() const { return prod_; }
    int stepIndex() const { return stepIndex_; }
    // Completed with the first request the page knows; a ring until then.
    const engine::ResettableCompleter<ProductRequest>& reqReady() const { return reqReady_; }
    // How far the header has folded, 0 to 1.
    const ValueNotifier<double>& scrollShrink() const { return scrollShrink_; }
    // The load or status action that runs; the step buttons wait on it.
    const engine::Completer<void>& actionFuture() const { return actionFuture_; }
    bool busy() const { return !actionFuture_.isCompleted(); }
    bool qrExpanded() const;

    // ---- Operations ---------------------------------------------------------

    // (Re)starts the page from the route data.
    void _initState();
    // Loads the request's missing client; a failed read reaches the caller.
    QCoro::Task<> loadClient();
    // The scroll offset folds the header.
    void listenToScroll(double offset);
    void qrSiwtch();

    // The steps of the shown request and how each is drawn.
    QList<RequestStatus> availableSteps() const;
    int getStepIndex(RequestStatus status) const;
    OrderSteps::StepState stepState(RequestStatus status) const;
    bool isActive(RequestStatus status) const;

    // The status actions: each returns at once and leaves its work in
    // actionFuture. Without a client they only ask to wait for it; a
    // refused or failed write is said in a banner.
    void acceptFun();
    void refusedFun();
    void deliveringFun();
    void doneFun();
    // Opens the request editor on a pending copy of a done or refused request.
    void renew();

    // ---- Parts, for the checks that look at them ----------------------------

    ProgressRing* progressRing() const { return ring_; }
    // Shown instead of the ring once the read finds no such request.
    OrderMissingView* missingView() const { return missingView_; }
    OrderAppBar* appBar() const { return appBar_; }
    OrderTotalHeader* totalHeader() const { return totalHeader_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // Null while no client, or no product, is known.
    ClientListTile* clientTile() const { return clientTile_; }
    ProductListTile* productTile() const { return productTile_; }
    // Says the product was deleted, shown in its card's place.
    QLabel* deletedProductNote() const { return deletedProduct_; }
    OrderLinkPanel* linkPanel() const { return linkPanel_; }
    // The card that holds the status steps.
    QFrame* stepsCard() const { return stepsCard_; }
    OrderStatusSteps* steps() const { return steps_; }

signals:
    // A status action wrote the request with its new status. The live
    // request brings it to this page; a board beside it may follow.
    void statusMoved(const ProductRequest& req);

protected:
    NamedStreams streams() override;
    void onChnage(const QString& name, const std::any& next) override;
    bool onScrollNotification(const ScrollNotification& notification) override;
    void initState() override;
    void build() override;
    void changeEvent(QEvent* event) override;

private:
    OrderAppBar* makeAppBar(QWidget* parent);
    QWidget* makeBody();
    struct StatusMove;
    void startAction(const StatusMove& move);
    QCoro::Task<> runAction(StatusMove move, engine::Completer<void> work);
    // Waits on a read as the step buttons' busy state, unless an action holds it.
    template <class T>
    QCoro::Task<T> asActionFuture(QCoro::Task<T> work);
    void loadInBackground();
    // Follows the request's product live (a deleted one leaves its card out).
    void followProduct();
    void buildCards();
    // Another request's content starts afresh: no cards, the code closed, at the top.
    void resetContent();
    void resetCards();
    void close();
    // The request as the print button hands it: with the current store.
    ProductRequest printable() const;

    RouterState state_;
    std::optional<ProductRequest> req_;
    std::optional<Client> client_;
    std::optional<Product> prod_;
    // The read answered that the client is gone: the request moves on without it.
    bool clientMissing_ = false;
    // The read answered that no such request is stored, before any was shown.
    bool missing_ = false;
    engine::Subscription productFollow_;
    // The followed product is known to be deleted.
    bool productDeleted_ = false;
    QString followedProductId_;
    int stepIndex_ = 0;
    engine::ResettableCompleter<ProductRequest> reqReady_;
    ValueNotifier<double> scrollShrink_{0.0};
    engine::Completer<void> actionFuture_;
    bool actionRunning_ = false;

    QStackedLayout* stack_ = nullptr;
    ProgressRing* ring_ = nullptr;
    OrderMissingView* missingView_ = nullptr;
    QWidget* content_ = nullptr;
    OrderAppBar* appBar_ = nullptr;
    OrderTotalHeader* totalHeader_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* clientSlot_ = nullptr;
    QVBoxLayout* productSlot_ = nullptr;
    ClientListTile* clientTile_ = nullptr;
    ProductListTile* productTile_ = nullptr;
    QFrame* deletedProductCard_ = nullptr;
    QLabel* deletedProduct_ = nullptr;
    OrderLinkPanel* linkPanel_ = nullptr;
    QFrame* stepsCard_ = nullptr;
    OrderStatusSteps* steps_ = nullptr;
    // What the cards were made from, so a live value that changes nothing keeps them.
    QString shownClientId_;
    quint64 shownProductHash_ = 0;
};

// The page of the request's route.
class OrderPage : public OrderPageState, public RoutedContent {
    Q_OBJECT
public:
    OrderPage(const RouterState& state, const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }
    void didUpdateRouterState(const RouterState& state) override { routeChanged(state); }

private:
    QString pageKey_;
};
