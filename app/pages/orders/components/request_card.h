#pragma once

#include <QTimer>
#include <functional>
#include <memory>

#include "models/product_request.h"
#include "pages/orders/orders_page.h"
#include "shared/list/painted_tile.h"
#include "shared/list/request_card_painter.h"
#include "shared/list/request_card_records.h"

// One request as the board's card standing alone, painted as the board's
// rows are. A tap opens the request's page with the client and product the
// card has; a double tap and a long press run the actions given. A list of
// cards paints them with RequestCardPainter over its model and opens a row
// with RequestCard::open, sharing one RequestCardRecords.
class RequestCard : public PaintedTile {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    // Reads its client and product into records, its own when none are given.
    explicit RequestCard(ProductRequest req, bool selected = false,
                         std::shared_ptr<RequestCardRecords> records = nullptr, QWidget* parent = nullptr);

    std::function<void()> onDoubleTap;
    std::function<void()> onLongPress;

    // The request as the card has it now, carrying what was read.
    ProductRequest request() const;
    RequestCardRecords& records() const { return *records_; }

    // What a tap on the card hands to go2Request: the request page, not
    // the editor, with the client and product the card has.
    static OrdersPage::RequestOptions openOptions(const RequestCardRecords::Card& card);
    // Opens the card's request: what a tap does, in a list as alone.
    static void open(const MyBuildContext& context, const RequestCardRecords::Card& card);
    void defaultOnTap();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void tapped();

    ProductRequest req_;
    std::shared_ptr<RequestCardRecords> records_;
    std::shared_ptr<const RequestCardPainter> painter_;
    // A tap waits for the second one of a double tap when there is an action for it.
    QTimer tapWait_;
    QTimer hold_;
    QPoint pressedAt_;
    bool held_ = false;
};
