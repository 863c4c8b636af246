// The request page's status actions and its renewal.

#include <QPointer>
#include <QVariantMap>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/orders/order_page.h"
#include "routing/page_name.h"
#include "services/store_service.h"
#include "shared/toasts/custom_banner.h"

// What one status action writes.
struct OrderPageState::StatusMove {
    RequestStatus to;
    StoreService::UpdateReqFlags flags;
    // The request it moves.
    QString id{};
};

namespace {

// Whether the request, at its status, offers the move to `to`.
bool offers(const ProductRequest& req, RequestStatus to) {
    if (to == RequestStatus::refused)
        return req.status == RequestStatus::pending || req.status == RequestStatus::preparing ||
               req.status == RequestStatus::delivering;
    return OrderSteps::forwardStatus(req, req.status) == to;
}

}  // namespace

void OrderPageState::acceptFun() {
    startAction({RequestStatus::preparing, {.acceptDate = true}});
}

void OrderPageState::refusedFun() {
    startAction({RequestStatus::refused, {.refusedDate = true}});
}

void OrderPageState::deliveringFun() {
    startAction({RequestStatus::delivering, {}});
}

void OrderPageState::doneFun() {
    startAction({RequestStatus::done, {.doneDate = true}});
}

void OrderPageState::startAction(const StatusMove& move) {
    // One action at a time: the buttons wait for the one that runs.
    if (!req_ || busy()) return;
    // A client that was deleted does not hold the request back; one on its way does.
    if (!client_ && !clientMissing_) {
        ToastOptions options;
        options.showProgressBar = true;
        CustomBanner::show(this, MyString::tr(QStringLiteral("Wait until the client is loaded please")),
                           ToastificationType::warning, std::move(options));
        return;
    }
    engine::Completer<void> work;
    actionFuture_ = work;
    actionRunning_ = true;
    setState();
    StatusMove moving = move;
    moving.id = req_->id;
    run(runAction(std::move(moving), work));
}

QCoro::Task<> OrderPageState::runAction(StatusMove move, engine::Completer<void> work) {
    QPointer<OrderPageState> self(this);
    std::exception_ptr failure;
    std::optional<ProductRequest> written;
    bool movedOn = false;
    bool gone = false;
    try {
        auto loading = loadClient();
        co_await std::move(loading);
        // The page turned to another request meanwhile: this one is left alone.
        if (!self->req_ || self->req_->id != move.id) throw PageGone();
        const ProductRequest previous = *self->req_;
        // The stepper of a request that moved on meanwhile may still offer the move.
        movedOn = !offers(previous, move.to);
        ProductRequest next = previous.copyWith({.status = move.to});
        const engine::DateTime now = engine::DateTime::now();
        if (move.flags.acceptDate) next.acceptDate = now;
        if (move.flags.doneDate) next.doneDate = now;
        if (move.flags.refusedDate) next.refusedDate = now;
        // Finishing takes the stock in the service, from the product as stored.
        if (!movedOn) {
            auto writing = self->whileMounted(StoreService::updateReq(previous, next, move.flags));
            co_await std::move(writing);
            written = next;
        }
    } catch (const PageGone&) {
        gone = true;
    } catch (...) {
        failure = std::current_exception();
    }
    work.complete();
    if (!self) co_return;
    self->actionRunning_ = false;
    self->setState();
    if (gone) co_return;
    if (failure) {
        CustomBanner::showFailure(self, failure);
    } else if (movedOn) {
        CustomBanner::showError(self, MyString::tr(QStringLiteral("This request has already moved on")));
    } else if (written) {
        emit self->statusMoved(*written);
        // Beside the board, the board follows the request to its new tab.
        if (OrdersPageState* board = OrdersPageState::of(self)) board->selectedRequest(*written);
    }
}

void OrderPageState::renew() {
    if (!req_) return;
    const ProductRequest old = *req_;
    std::shared_ptr<Product> product = old.prod();
    if (!product && prod_) product = std::make_shared<Product>(*prod_);
    const std::optional<Client> client = old.client() ? std::optional<Client>(*old.client()) : client_;
    const std::optional<ProductRequest> copy = OrderSteps::renewalCopy(old, product, engine::DateTime::now());
    if (!copy) {
        CustomBanner::showError(this,
                                MyString::tr(QStringLiteral(
                                    "The product needs a purchase price and a price to renew this request")));
        return;
    }
    PageName::NavigationOptions navigation;
    navigation.pathParameters = {{QStringLiteral("orderId"), QStringLiteral("new")},
                                 {QStringLiteral("requestId"), QStringLiteral("new")}};
    navigation.queryParameters = {{QStringLiteral("renew"), QStringLiteral("true")},
                                  {QStringLiteral("renewId"), old.id}};
    QVariantMap extra{{QStringLiteral("req"), QVariant::fromValue(*copy)},
                      {QStringLiteral("renew"), true},
                      {QStringLiteral("renewId"), old.id}};
    if (product) extra.insert(QStringLiteral("prod"), QVariant::fromValue(*product));
    if (client) extra.insert(QStringLiteral("client"), QVariant::fromValue(*client));
    navigation.extra = extra;
    // What the editor closes with is not needed here.
    engine::detach(PageName(PageName::editRequest).pushNamed(std::move(navigation)));
}
