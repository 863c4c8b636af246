#include "pages/orders/order_page.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantMap>
#include <algorithm>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "extensions/price_formater.h"
#include "models/request_total.h"
#include "pages/home/clients/client_list_tile.h"
#include "pages/orders/order_app_bar.h"
#include "pages/orders/order_link_panel.h"
#include "pages/orders/order_missing_view.h"
#include "pages/orders/order_status_steps.h"
#include "pages/orders/order_total_header.h"
#include "pages/orders/orders_page.h"
#include "printing/printing_button.h"
#include "printing/printing_service.h"
#include "routing/leave_page.h"
#include "routing/route_extra.h"
#include "services/store_service.h"
#include "shared/home/home_builder.h"
#include "shared/product_list_tile.h"
#include "shared/progress_ring.h"
#include "utils/stable_hash.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kCardsSide = 16;
constexpr int kCardsGap = 8;
// Room under the last step, so it can be scrolled clear of the window's edge.
constexpr int kCardsTail = 80;

const QString kReqStream = QStringLiteral("req");

quint64 productHash(const Product& product) {
    return StableHash::ofValue(product.json().toMap());
}

}  // namespace

OrderPageState::OrderPageState(RouterState state, QWidget* parent)
    : OrderPageStateBase(parent), state_(std::move(state)) {
    setObjectName(QStringLiteral("OrderPage"));
    setAutoFillBackground(true);
    actionFuture_.complete();

    stack_ = new QStackedLayout(this);
    auto* waiting = new QWidget(this);
    auto* centre = new QVBoxLayout(waiting);
    ring_ = new ProgressRing(36, waiting);
    ring_->setObjectName(QStringLiteral("orderProgress"));
    centre->addWidget(ring_, 0, Qt::AlignCenter);
    stack_->addWidget(waiting);

    content_ = new QWidget(this);
    QWidget* content = content_;
    content->setObjectName(QStringLiteral("orderContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeAppBar(content));
    totalHeader_ = new OrderTotalHeader(content);
    column->addWidget(totalHeader_);
    scroll_ = new QScrollArea(content);
    scroll_->setObjectName(QStringLiteral("orderScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(makeBody());
    column->addWidget(scroll_, 1);
    // The bar's shadow falls on what scrolls under it.
    totalHeader_->raise();
    stack_->addWidget(content);
    missingView_ = new OrderMissingView(this);
    connect(missingView_, &OrderMissingView::closeRequested, this, &OrderPageState::close);
    stack_->addWidget(missingView_);

    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        PageState::dispatchScroll(scroll_,
                                  {scroll_, double(value), double(scroll_->verticalScrollBar()->maximum())});
    });
    scrollShrink_.addListener([this] {
        appBar_->setShrink(scrollShrink_.value());
        totalHeader_->setShrink(scrollShrink_.value());
    });
}

OrderPageState::~OrderPageState() = default;

OrderAppBar* OrderPageState::makeAppBar(QWidget* parent) {
    auto* printing = new PrintingButton(orderId(), [this] {
        const QList<ProductRequest> requests =
            req_ ? QList<ProductRequest>{printable()} : QList<ProductRequest>();
        // The list is the coroutine's own copy.
        return [](QList<ProductRequest> list) -> QCoro::Task<QList<ProductRequest>> {
            co_return list;
        }(requests);
    });
    appBar_ = new OrderAppBar(printing, parent);
    connect(appBar_, &OrderAppBar::closeRequested, this, &OrderPageState::close);
    connect(appBar_, &OrderAppBar::renewRequested, this, &OrderPageState::renew);
    connect(appBar_, &OrderAppBar::deleteRequested, this, [this] {
        if (!req_) return;
        run([](QPointer<OrderPageState> self, ProductRequest req) -> QCoro::Task<> {
            auto asking = self->whileMounted(OrdersPage::ask2DeleteReq(MyBuildContext(self), std::move(req)));
            const bool deleted = co_await std::move(asking);
            if (deleted && self) self->close();
        }(this, *req_));
    });
    connect(appBar_, &OrderAppBar::editRequested, this, [this] {
        if (req_) engine::detach(OrdersPage::go2Request(MyBuildContext(this), {.req = *req_}));
    });
    return appBar_;
}

QWidget* OrderPageState::makeBody() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("orderBody"));
    auto* cards = new QVBoxLayout(body);
    cards->setContentsMargins(kCardsSide, kCardsGap, kCardsSide, 0);
    cards->setSpacing(0);
    // The client's and the product's cards, once they are known.
    clientSlot_ = new QVBoxLayout;
    productSlot_ = new QVBoxLayout;
    // In the product card's place once the product is known to be deleted.
    deletedProductCard_ = new QFrame(body);
    deletedProductCard_->setObjectName(QStringLiteral("orderDeletedProduct"));
    ThemeStyleSheet::setStyleProperty(deletedProductCard_, ThemeStyleSheet::kRoleProperty,
                                      QStringLiteral("card"));
    deletedProduct_ = new QLabel(deletedProductCard_);
    deletedProduct_->setTextFormat(Qt::PlainText);
    deletedProduct_->setWordWrap(true);
    auto* deletedLayout = new QVBoxLayout(deletedProductCard_);
    deletedLayout->setContentsMargins(kCardsSide, kCardsSide, kCardsSide, kCardsSide);
    deletedLayout->addWidget(deletedProduct_);
    deletedProductCard_->hide();
    productSlot_->addWidget(deletedProductCard_);
    linkPanel_ = new OrderLinkPanel(body);
    connect(linkPanel_, &OrderLinkPanel::toggleRequested, this, &OrderPageState::qrSiwtch);
    stepsCard_ = new QFrame(body);
    stepsCard_->setObjectName(QStringLiteral("orderStepsCard"));
    ThemeStyleSheet::setStyleProperty(stepsCard_, ThemeStyleSheet::kRoleProperty, QStringLiteral("card"));
    steps_ = new OrderStatusSteps(stepsCard_);
    connect(steps_, &OrderStatusSteps::acceptRequested, this, &OrderPageState::acceptFun);
    connect(steps_, &OrderStatusSteps::refuseRequested, this, &OrderPageState::refusedFun);
    connect(steps_, &OrderStatusSteps::deliverRequested, this, &OrderPageState::deliveringFun);
    connect(steps_, &OrderStatusSteps::doneRequested, this, &OrderPageState::doneFun);
    auto* stepsLayout = new QVBoxLayout(stepsCard_);
    stepsLayout->setContentsMargins(0, 0, 0, 0);
    stepsLayout->addWidget(steps_);
    cards->addLayout(clientSlot_);
    cards->addSpacing(kCardsGap);
    cards->addLayout(productSlot_);
    cards->addSpacing(kCardsGap);
    cards->addWidget(linkPanel_);
    cards->addSpacing(kCardsGap);
    cards->addWidget(stepsCard_);
    cards->addSpacing(kCardsTail);
    cards->addStretch(1);
    return body;
}

QString OrderPageState::orderId() const {
    return state_.pathParameters.value(QStringLiteral("orderId"));
}

bool OrderPageState::qrExpanded() const {
    return linkPanel_->expanded();
}

void OrderPageState::initState() {
    _initState();
    OrderPageStateBase::initState();
}

void OrderPageState::_initState() {
    // The documents the print button opens need the fonts and the store's
    // logo, also when no list of requests loaded them.
    engine::detach(PrintingService::instance().loadFont());
    PrintingService::instance().loadStoreLogo();

    prod_.reset();
    client_.reset();
    clientMissing_ = false;
    missing_ = false;
    productFollow_.cancel();
    followedProductId_.clear();
    cleanStreams();
    reqReady_.reset();

    // An extra that is no map brings nothing.
    const QVariantMap extra =
        state_.extra.metaType() == QMetaType::fromType<QVariantMap>() ? state_.extra.toMap() : QVariantMap();
    client_ = routeExtraEntry<Client>(extra, QStringLiteral("client"));
    prod_ = routeExtraEntry<Product>(extra, QStringLiteral("prod"));
    std::optional<ProductRequest> passed = routeExtraEntry<ProductRequest>(extra, kReqStream);
    if (passed) {
        if (!client_ && passed->client()) client_ = *passed->client();
        if (!prod_ && passed->prod()) prod_ = *passed->prod();
        if (!passed->client() && client_) passed = passed->copyWith({.client = client_});
        if (!passed->prod() && prod_) passed = passed->copyWith({.prod = std::make_shared<Product>(*prod_)});
    }
    req_ = passed;
    if (!passed) {
        setState();
        return;
    }
    if (!req_->store()) req_->setStore(store);
    stepIndex_ = getStepIndex(req_->status);
    followProduct();
    setState();
    if (!reqReady_.isCompleted()) reqReady_.complete(*req_);
}

void OrderPageState::routeChanged(RouterState state) {
    state_ = std::move(state);
    const QString id = orderId();
    // The same request under a new location (another query, the same
    // request handed again) keeps the page as it is.
    if (!id.isEmpty() && (!req_ || req_->id != id)) {
        appBar_->printingButton()->setObjectName(id);
        _initState();
        listen2Streams();
        resetContent();
    }
    setState();
}

void OrderPageState::resetContent() {
    resetCards();
    linkPanel_->setExpanded(false);
    scroll_->verticalScrollBar()->setValue(0);
}

OrderPageState::NamedStreams OrderPageState::streams() {
    const QString id = orderId();
    const QString linkStore = state_.queryParameter(QStringLiteral("store"));
    // The request of the current store, followed anew whenever the store
    // changes; nothing without a store, or when the link was made for another one.
    using Lookup = engine::Stream<std::optional<ProductRequest>>;
    const Lookup live = StoreService::store().stream().switchMap(
        [id, linkStore](const std::optional<Store>& current) -> Lookup {
            if (!current) return {};
            // A link made for another store names no request of this one.
            if (!linkStore.isEmpty() && linkStore != current->id) return Lookup().startWith(std::nullopt);
            return StoreService::requestLookupStream(id);
        });
    return {{kReqStream, live.map([](const std::optional<ProductRequest>& req) { return std::any(req); })}};
}

void OrderPageState::onChnage(const QString& name, const std::any& next) {
    const auto* looked = name == kReqStream ? std::any_cast<std::optional<ProductRequest>>(&next) : nullptr;
    const ProductRequest* value = looked && *looked ? &**looked : nullptr;
    // Only a page that has shown nothing yet says the request is missing;
    // one deleted while shown keeps its last state.
    if (looked) missing_ = !value && !reqReady_.isCompleted();
    if (value) {
        // The loaded product and client stay only while the request still names them.
        const QString productId = value->productId;
        const bool sameProduct = req_ && req_->productId == productId && prod_ && prod_->id == productId &&
                                 req_->prod() && req_->prod()->id == productId;
        if (!sameProduct) prod_.reset();
        const QString clientId = value->clientId;
        const bool sameClient = req_ && req_->clientId == clientId && client_ && client_->id == clientId &&
                                req_->client() && req_->client()->id == clientId;
        if (!sameClient) client_.reset();
        if (req_ && req_->clientId != clientId) clientMissing_ = false;

        ProductRequest shown = *value;
        if (!shown.client() && client_) shown = shown.copyWith({.client = client_});
        if (!shown.prod() && prod_) shown = shown.copyWith({.prod = std::make_shared<Product>(*prod_)});
        if (!shown.store()) shown.setStore(store);
        req_ = shown;
        loadInBackground();
        if (!reqReady_.isCompleted()) reqReady_.complete(shown);
        stepIndex_ = getStepIndex(shown.status);
    }
    OrderPageStateBase::onChnage(name, next);
}

template <class T>
QCoro::Task<T> OrderPageState::asActionFuture(QCoro::Task<T> work) {
    // A status action holds the busy state for its whole run.
    std::optional<engine::Completer<void>> held;
    if (!actionRunning_ && actionFuture_.isCompleted()) {
        held = engine::Completer<void>();
        actionFuture_ = *held;
        setState();
    }
    QPointer<OrderPageState> self(this);
    std::exception_ptr failure;
    std::optional<T> value;
    try {
        value = co_await std::move(work);
    } catch (...) {
        failure = std::current_exception();
    }
    if (held) {
        held->complete();
        if (self) self->setState();
    }
    if (!self || !self->mounted()) throw PageGone();
    if (failure) std::rethrow_exception(failure);
    co_return std::move(*value);
}

QCoro::Task<> OrderPageState::loadClient() {
    QPointer<OrderPageState> self(this);
    if (req_ && !req_->client()) {
        const QString clientId = req_->clientId;
        auto reading = asActionFuture(StoreService::getClient(clientId, req_->storeId));
        const std::optional<Client> found = co_await std::move(reading);
        if (self->req_ && self->req_->clientId == clientId && !self->req_->client()) {
            self->clientMissing_ = !found;
            if (found) {
                self->client_ = found;
                self->req_ = self->req_->copyWith({.client = found});
            }
        }
    }
    self->setState();
}

void OrderPageState::loadInBackground() {
    followProduct();
    // A failed read leaves the client's card out and goes to the error guard's log.
    run(loadClient());
}

void OrderPageState::followProduct() {
    const QString productId = req_ ? req_->productId : QString();
    if (productId == followedProductId_ && productFollow_.isActive()) return;
    productFollow_.cancel();
    followedProductId_ = productId;
    productDeleted_ = false;
    if (productId.isEmpty()) return;
    QPointer<OrderPageState> self(this);
    // Another computer's lots, prices or deletion show here as they happen. A
    // failed read (a carrier may not read products, say) leaves the card out
    // and goes to the error guard's log.
    productFollow_ = StoreService::productStream(productId).listen(
        [self, productId](const std::optional<Product>& product) {
            if (!self || !self->req_ || self->req_->productId != productId) return;
            self->prod_ = product;
            self->productDeleted_ = !product;
            self->req_ = product ? self->req_->copyWith({.prod = std::make_shared<Product>(*product)})
                                 : self->req_->copyWith({.prodForcedNull = true});
            self->setState();
        });
}

void OrderPageState::listenToScroll(double offset) {
    scrollShrink_.setValue(std::clamp(offset, 0.0, double(kFoldDistance)) / kFoldDistance);
}

bool OrderPageState::onScrollNotification(const ScrollNotification& notification) {
    if (notification.source == scroll_) listenToScroll(notification.pixels);
    return false;
}

void OrderPageState::qrSiwtch() {
    linkPanel_->setExpanded(!linkPanel_->expanded());
}

QList<RequestStatus> OrderPageState::availableSteps() const {
    return req_ ? OrderSteps::availableSteps(*req_) : QList<RequestStatus>();
}

int OrderPageState::getStepIndex(RequestStatus status) const {
    return req_ ? OrderSteps::getStepIndex(*req_, status) : -1;
}

OrderSteps::StepState OrderPageState::stepState(RequestStatus status) const {
    return req_ ? OrderSteps::stepState(*req_, status) : OrderSteps::StepState::disabled;
}

bool OrderPageState::isActive(RequestStatus status) const {
    return req_ && OrderSteps::isActive(*req_, status);
}

ProductRequest OrderPageState::printable() const {
    ProductRequest shown = *req_;
    if (!shown.store()) shown.setStore(store);
    return shown;
}

void OrderPageState::close() {
    leavePage(this, req_ ? QVariant::fromValue(*req_) : QVariant());
}

void OrderPageState::build() {
    const bool showing = reqReady_.isCompleted() && req_;
    if (!showing) {
        stack_->setCurrentWidget(missing_ ? missingView_ : ring_->parentWidget());
        return;
    }
    stack_->setCurrentWidget(content_);
    appBar_->setDesktop(MyBuildContext(this).desktop());
    // Nothing scrolls under the scan button, docked or floating.
    content_->layout()->setContentsMargins(0, 0, 0, HomeBuilder::dockedInset(this));
    const QString total = PriceFormater::formatFull(req_->currency, requestTotal(*req_));
    appBar_->setTotal(total);
    totalHeader_->setTotal(total);
    const RequestStatus status = req_->status;
    const bool finished = status == RequestStatus::done || status == RequestStatus::refused;
    const bool pending = status == RequestStatus::pending;
    appBar_->setActions(
        {.renew = finished && MyBuildContext::safeRole() > Role::client, .remove = pending, .edit = pending});
    buildCards();
}

void OrderPageState::buildCards() {
    const ThemeColors colours = ThemeService::baseTheme().colors;
    if (!client_) {
        delete clientTile_;
        clientTile_ = nullptr;
        shownClientId_.clear();
    } else if (clientTile_ && shownClientId_ == client_->id) {
        clientTile_->setClient(*client_);
        clientTile_->setRequest(req_);
    } else {
        delete clientTile_;
        ClientListTile::Options options;
        options.order = true;
        options.circle = true;
        options.req = req_;
        options.widgetMargin = QMargins();
        options.shapeSide = colours.border;
        clientTile_ = new ClientListTile(*client_, options);
        clientTile_->setObjectName(QStringLiteral("orderClient"));
        clientSlot_->addWidget(clientTile_);
        shownClientId_ = client_->id;
    }

    const quint64 productNow = prod_ ? productHash(*prod_) : 0;
    if (!prod_) {
        delete productTile_;
        productTile_ = nullptr;
    } else if (!productTile_ || productNow != shownProductHash_) {
        delete productTile_;
        ProductListTile::Options options;
        options.smallPhoto = true;
        options.elevation = 5;
        options.shapeSide = colours.border;
        productTile_ = new ProductListTile(*prod_, options);
        productTile_->setObjectName(QStringLiteral("orderProduct"));
        productSlot_->addWidget(productTile_);
    }
    shownProductHash_ = productNow;
    deletedProduct_->setText(MyString::tr(QStringLiteral("Deleted product")));
    deletedProductCard_->setVisible(!prod_ && productDeleted_);

    linkPanel_->setLink(req_->qrUrl(), req_->displayCode());
    // Made anew only when the request's stored content changed.
    steps_->setRequest(*req_, store);
    steps_->setBusy(busy());
}

void OrderPageState::changeEvent(QEvent* event) {
    OrderPageStateBase::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The cards take their outline colour when made: new ones in the new look.
        resetCards();
        setState();
    }
}

void OrderPageState::resetCards() {
    delete clientTile_;
    clientTile_ = nullptr;
    delete productTile_;
    productTile_ = nullptr;
    shownClientId_.clear();
    shownProductHash_ = 0;
}

OrderPage::OrderPage(const RouterState& state, const QString& pageKey, QWidget* parent)
    : OrderPageState(state, parent), pageKey_(pageKey) {}
