#pragma once

#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

#include "models/orders_filter.h"
#include "models/product_request.h"
#include "models/request_status.h"
#include "shared/list/entity_list_model.h"
#include "shared/list/foot_room_list_view.h"
#include "shared/list/request_card_painter.h"
#include "shared/list/request_card_records.h"
#include "shared/list/request_row_delegate.h"
#include "shared/page_state_bases.h"

class ListMessage;
class OrdersPageState;
class ProgressRing;
class QGridLayout;
class QListView;

// One tab of the request board: the store's requests of one status, newest
// first by the status's date (or latest expiry first under an expiry stage),
// narrowed by the board's filter, as a live list paged as it scrolls. A new
// filter starts the list again from its first page. The user's choice of
// cards (a double click or a long press) is kept here, in the order chosen,
// for the board to print; the card of the request open beside the board
// shows as chosen too. A list lives inside a board only.
class StatusOrdersState : public StatusOrdersStateBase {
    Q_OBJECT
public:
    StatusOrdersState(RequestStatus status, QWidget* parent = nullptr);
    ~StatusOrdersState() override;

    RequestStatus status() const { return status_; }

    // The chosen requests' ids, in the order chosen; an id stays when its
    // request leaves the list.
    const QStringList& selected() const { return selected_; }
    bool containsSelected(const QString& id) const { return selected_.contains(id); }
    // Chooses the request, or lets it go when chosen, and keeps the board on this tab.
    void toggleSelected(const ProductRequest& req);
    // Adds the id at the end of the choice; nothing when chosen already.
    void addSelected(const QString& id);
    void clearSelected();
    // The request open beside the board; empty when none is.
    QString orderId() const;

    // How many pages of the list have come; none before its first.
    int arrivedChunks() const { return int(chunks.size()); }
    QListView* listView() const { return view_; }
    const EntityListModel<ProductRequest>& model() const { return model_; }
    const RequestRowDelegate& delegate() const { return delegate_; }
    RequestCardRecords& records() const { return *records_; }
    ProgressRing* progressRing() const { return ring_; }
    ListMessage* endMessage() const { return endMessage_; }
    ListMessage* emptyMessage() const { return emptyMessage_; }
    ListMessage* errorMessage() const { return errorMessage_; }
    // The filter the list's pages are asked with.
    const OrdersFilter& filter() const { return filter_; }

signals:
    void selectedChanged();

protected:
    double tailHeigh() const override { return RequestCardPainter::kRowHeight; }
    engine::Stream<QList<ProductRequest>> getStream(int size, const std::optional<ProductRequest>& cursor,
                                                    const std::optional<ProductRequest>& before) override;
    void initState() override;
    void firstFrame() override;
    void build2() override;
    void didChangeDependencies() override;
    bool onNotification(const ScrollNotification& notification) override;
    void dispose() override;

private:
    OrdersPageState* board() const;
    void onFilter(const OrdersFilter& filter);
    bool outlined(const ProductRequest& req) const;
    void makeMessages();
    void open(int row);

    RequestStatus status_;
    OrdersFilter filter_;
    QStringList selected_;
    std::shared_ptr<RequestCardRecords> records_;
    EntityListModel<ProductRequest> model_;
    RequestRowDelegate delegate_;
    engine::Subscription filterSubscription_;
    FootRoomListView* view_ = nullptr;
    ProgressRing* ring_ = nullptr;
    ListMessage* endMessage_ = nullptr;
    ListMessage* emptyMessage_ = nullptr;
    ListMessage* errorMessage_ = nullptr;
    QGridLayout* grid_ = nullptr;
    // A click opens its row once it is clear no double click follows.
    QTimer openWait_;
    QString openingId_;
    // The start of the list whose cards last came in one after another.
    int enteredRestart_ = -1;
};
