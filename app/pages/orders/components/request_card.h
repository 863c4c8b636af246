#pragma once

#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "models/product_request.h"
#include "pages/orders/orders_page.h"
#include "shared/list/entity_list_model.h"
#include "shared/list/painted_tile.h"
#include "shared/list/request_card_painter.h"
#include "shared/list/request_card_records.h"

// One request as the board's card standing alone, painted as the board's
// rows are. A tap opens the request's page with the client and product the
// card has; a double tap and a long press run the actions given. It fades in
// sliding up when first shown, and while selected its two-colour outline
// turns. A list of cards paints them with RequestRowDelegate over its model
// and opens a row with RequestCard::open, sharing one RequestCardRecords.
class RequestCard : public PaintedTile {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;
    // Fade in + slide up from a tenth of the height, evenly.
    static constexpr int kEntranceMs = 300;

    // Reads its client and product into records, its own when none are given.
    explicit RequestCard(ProductRequest req, bool selected = false,
                         std::shared_ptr<RequestCardRecords> records = nullptr, QWidget* parent = nullptr);

    std::function<void()> onDoubleTap;
    std::function<void()> onLongPress;
    // The clock of the entrance and of the turning outline, in milliseconds.
    std::function<qint64()> clockMs = EntityListModelBase::clockMs;

    // True until the entrance that its first show starts has ended.
    bool entering() const;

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
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void tapped();
    // How far the entrance has come at the time, 0 to 1.
    qreal entranceAt(qint64 now) const;
    void nextFrame();

    ProductRequest req_;
    std::shared_ptr<RequestCardRecords> records_;
    std::shared_ptr<const RequestCardPainter> painter_;
    // A tap waits for the second one of a double tap when there is an action for it.
    QTimer tapWait_;
    QTimer hold_;
    QPoint pressedAt_;
    bool held_ = false;
    std::optional<qint64> shownAt_;
    // Repaints while the card enters or its outline turns.
    QTimer frames_;
};
