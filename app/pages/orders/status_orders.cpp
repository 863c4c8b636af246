#include "pages/orders/status_orders.h"

#include <QApplication>
#include <QGridLayout>
#include <QListView>

#include "pages/orders/components/request_card.h"
#include "pages/orders/orders_page.h"
#include "printing/printing_service.h"
#include "services/resp.h"
#include "services/store_service.h"
#include "services/theme_colors.h"
#include "shared/list/list_message.h"
#include "shared/list/list_page_parts.h"
#include "shared/list/row_menu_gestures.h"
#include "shared/progress_ring.h"

namespace {

// The cards' side insets, the room above the first, and the room below
// the last kept clear of the floating buttons.
constexpr int kStatusListSide = 20;
constexpr int kStatusListTop = 16;
constexpr int kStatusListBottom = 100;

}  // namespace

StatusOrdersState::StatusOrdersState(RequestStatus status, QWidget* parent)
    : StatusOrdersStateBase(parent),
      status_(status),
      records_(std::make_shared<RequestCardRecords>()),
      model_(this, RequestCardPainter::samePainting),
      delegate_(std::make_shared<RequestCardPainter>(records_), this) {
    setObjectName(QStringLiteral("statusOrders-") + status.name());
    model_.setDisplayText(&RequestCardPainter::displayText);
    delegate_.isSelected = [this](const ProductRequest& req) { return outlined(req); };

    view_ = ListPageParts::listView(this, QStringLiteral("statusOrdersList"));
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    delegate_.install(view_);
    view_->setModel(&model_);
    connect(records_.get(), &RequestCardRecords::changed, view_->viewport(), qOverload<>(&QWidget::update));

    // A click waits out a double click, which chooses the card instead.
    openWait_.setSingleShot(true);
    openWait_.setInterval(QApplication::doubleClickInterval());
    connect(&openWait_, &QTimer::timeout, this, [this] {
        for (int row = 0; row < model_.rowCount(); ++row)
            if (model_.idAt(row) == openingId_) return open(row);
    });
    delegate_.onActivated = [this](int row) {
        openingId_ = model_.idAt(row);
        openWait_.start();
    };
    new RowMenuGestures(view_, [this](int row, const QPoint&) {
        openWait_.stop();
        if (row >= 0 && row < model_.rowCount()) toggleSelected(model_.itemAt(row));
    });

    ring_ = new ProgressRing(36, this);
    ring_->setObjectName(QStringLiteral("statusOrdersProgress"));
    makeMessages();

    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(kStatusListSide, kStatusListTop, kStatusListSide, 0);
    grid_->setSpacing(0);
    grid_->addWidget(view_, 0, 0);
    grid_->addWidget(ring_, 0, 0, Qt::AlignCenter);
    grid_->addWidget(emptyMessage_, 0, 0, Qt::AlignCenter);
    grid_->addWidget(errorMessage_, 0, 0, Qt::AlignCenter);
    grid_->setRowStretch(0, 1);
    // The end message under the last card scrolls with the cards; both
    // scroll up clear of the floating buttons.
    view_->setFootWidget(endMessage_);
    view_->setFootRoom(kStatusListBottom);
}

StatusOrdersState::~StatusOrdersState() = default;

void StatusOrdersState::makeMessages() {
    const QColor disabled = palette().color(QPalette::Disabled, QPalette::WindowText);
    endMessage_ = new ListMessage(ListMessage::Form::compact, this);
    endMessage_->setObjectName(QStringLiteral("statusOrdersEndMessage"));
    endMessage_->setIcon(AppIcons::Name::receiptLong);
    endMessage_->setColor(disabled);
    endMessage_->setTextKey(QStringLiteral("The last request"));
    emptyMessage_ = new ListMessage(ListMessage::Form::full, this);
    emptyMessage_->setObjectName(QStringLiteral("statusOrdersEmptyMessage"));
    emptyMessage_->setEmoji(QStringLiteral("🙅"));
    emptyMessage_->setColor(disabled);
    emptyMessage_->setTextKey(QStringLiteral("You have no requests"));
    errorMessage_ = new ListMessage(ListMessage::Form::full, this);
    errorMessage_->setObjectName(QStringLiteral("statusOrdersErrorMessage"));
    errorMessage_->setEmoji(QStringLiteral("🚧"));
    errorMessage_->setTextKey(QStringLiteral("Something wrong"));
}

OrdersPageState* StatusOrdersState::board() const {
    return OrdersPageState::of(this);
}

void StatusOrdersState::initState() {
    if (OrdersPageState* enclosing = board()) {
        filter_ = enclosing->filterSubject.value().value_or(OrdersFilter{});
        filterSubscription_ = enclosing->filterSubject.stream().listen(
            [this](const OrdersFilter& filter) { onFilter(filter); });
    }
    PrintingService::instance().loadStoreLogo();
    StatusOrdersStateBase::initState();
}

void StatusOrdersState::dispose() {
    filterSubscription_.cancel();
    StatusOrdersStateBase::dispose();
}

void StatusOrdersState::firstFrame() {
    // A filter that came before the first frame has started the list already.
    if (chunkStreams.empty()) StatusOrdersStateBase::firstFrame();
}

void StatusOrdersState::onFilter(const OrdersFilter& filter) {
    if (filter == filter_) return;
    filter_ = filter;
    // Pages asked under the old filter end here; the list starts again from
    // its first page under the new one.
    refresh();
}

engine::Stream<QList<ProductRequest>> StatusOrdersState::getStream(
    int size, const std::optional<ProductRequest>& cursor, const std::optional<ProductRequest>& before) {
    const std::optional<QString> clientId =
        filter_.client ? std::optional<QString>(filter_.client->id) : std::nullopt;
    return StoreService::requestsChank(clientId, filter_.status, size, cursor, status_, before);
}

QString StatusOrdersState::orderId() const {
    const OrdersPageState* enclosing = board();
    return enclosing ? enclosing->orderId() : QString();
}

bool StatusOrdersState::outlined(const ProductRequest& req) const {
    return selected_.contains(req.id) || (!req.id.isEmpty() && req.id == orderId());
}

void StatusOrdersState::toggleSelected(const ProductRequest& req) {
    if (!selected_.removeOne(req.id)) selected_.append(req.id);
    view_->viewport()->update();
    emit selectedChanged();
    if (OrdersPageState* enclosing = board()) enclosing->moveToStatus(req.status);
}

void StatusOrdersState::addSelected(const QString& id) {
    if (id.isEmpty() || selected_.contains(id)) return;
    selected_.append(id);
    view_->viewport()->update();
    emit selectedChanged();
}

void StatusOrdersState::clearSelected() {
    selected_ = {};
    view_->viewport()->update();
    emit selectedChanged();
}

void StatusOrdersState::open(int row) {
    RequestCard::open(MyBuildContext(this), records_->card(model_.itemAt(row)));
}

void StatusOrdersState::build2() {
    model_.follow(chunks, restarts());
    const bool nothing = isEmpty();
    // The first cards of a list, and of a list started again, come in one after another.
    if (!nothing && enteredRestart_ != restarts()) {
        enteredRestart_ = restarts();
        delegate_.enterFromNow();
    }
    ring_->setVisible(loading && nothing);
    endMessage_->setVisible(!loading && !nothing && reachedEnd);
    // A failed list says so alone, in place of the empty message.
    emptyMessage_->setVisible(!loading && nothing && !error);
    errorMessage_->setVisible(!loading && error);
    errorMessage_->setColor(ThemeColors::of(Resp::dark()).error);
}

void StatusOrdersState::didChangeDependencies() {
    // The cards speak the new language, take the new theme or direction.
    view_->viewport()->update();
    StatusOrdersStateBase::didChangeDependencies();
}

bool StatusOrdersState::onNotification(const ScrollNotification& notification) {
    _onNotification(notification);
    // The board folds its add button on the same scroll.
    return false;
}
