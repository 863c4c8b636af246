/*
 * Runs one request card: its gestures, its entrance and its frame timer, while RequestCardPainter
 * does the drawing from the records. A left press arms the long press timer, and a release, a drag
 * or a left double click disarms it. A tap opens the request at once, or waits out the double
 * click interval when onDoubleTap is set. The first show stamps the clock; each paint works out
 * from that stamp how far the entrance has come and keeps the frame timer at the right pace, and
 * nextFrame() stops it.
 */
#include "pages/orders/components/request_card.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "engine/async/detach.h"
#include "shared/list/row_card.h"
#include "shared/text/plain_tool_tip.h"

namespace {

// About sixty frames a second while the card enters, thirty while only its outline turns.
constexpr int kRequestCardEntranceFrameMs = 16;
constexpr int kRequestCardTurnFrameMs = 33;

}  // namespace

// The painter is built from the member records_, since the parameter may have been moved from by
// then. This relies on records_ being declared before painter_.
RequestCard::RequestCard(ProductRequest req, bool selected, std::shared_ptr<RequestCardRecords> records,
                         QWidget* parent)
    : PaintedTile(nullptr, parent),
      req_(std::move(req)),
      records_(records ? std::move(records) : std::make_shared<RequestCardRecords>()),
      painter_(std::make_shared<RequestCardPainter>(records_)) {
    setObjectName(QStringLiteral("RequestWidget"));
    setPainter(tilePainterOf<ProductRequest>(painter_, req_));
    setSelected(selected);
    connect(records_.get(), &RequestCardRecords::changed, this, qOverload<>(&QWidget::update));
    onActivated = [this] { tapped(); };
    tapWait_.setSingleShot(true);
    tapWait_.setInterval(QApplication::doubleClickInterval());
    connect(&tapWait_, &QTimer::timeout, this, &RequestCard::defaultOnTap);
    hold_.setSingleShot(true);
    hold_.setInterval(kLongPressMs);
    connect(&hold_, &QTimer::timeout, this, [this] {
        // Stays set until the next left press, so tapped() does nothing for the rest of this one.
        held_ = true;
        if (onLongPress) onLongPress();
    });
    connect(&frames_, &QTimer::timeout, this, &RequestCard::nextFrame);
}

bool RequestCard::entering() const {
    return !shownAt_ || entranceAt(clockMs()) < 1;
}

qreal RequestCard::entranceAt(qint64 now) const {
    if (!shownAt_) return 0;
    // 75 ms after the first show gives 75 / 300 = 0.25; the clamp holds it at 1 once the 300 ms
    // are over.
    return std::clamp(qreal(now - *shownAt_) / kEntranceMs, 0.0, 1.0);
}

ProductRequest RequestCard::request() const {
    return records_->card(req_).req;
}

OrdersPage::RequestOptions RequestCard::openOptions(const RequestCardRecords::Card& card) {
    OrdersPage::RequestOptions options;
    options.req = card.req;
    if (const SharedOptional<Client>& client = card.req.client()) options.client = *client;
    if (const std::shared_ptr<Product>& product = card.req.prod()) options.prod = *product;
    options.edit = false;
    return options;
}

void RequestCard::open(const MyBuildContext& context, const RequestCardRecords::Card& card) {
    engine::detach(OrdersPage::go2Request(context, openOptions(card)));
}

void RequestCard::defaultOnTap() {
    open(MyBuildContext(this), records_->card(req_));
}

void RequestCard::tapped() {
    if (held_) return;
    // With a double tap action the page opens only when tapWait_ runs out; mouseDoubleClickEvent()
    // stops that wait.
    if (onDoubleTap)
        tapWait_.start();
    else
        defaultOnTap();
}

bool RequestCard::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return PaintedTile::event(event);
    // The chip tells the time left; the rest of the card says nothing.
    const auto* help = static_cast<QHelpEvent*>(event);
    // Worked out from the same rectangle and layout direction as the widget has now, so it follows
    // a resize or a mirrored layout. Given to showText, it also makes the tip go once the cursor
    // leaves the chip.
    const QRect chip = RequestCardPainter::expiryChip(rect(), req_, layoutDirection());
    if (chip.contains(help->pos()))
        QToolTip::showText(help->globalPos(),
                           PlainToolTip::of(RequestCardPainter::expiryHint(req_, records_->clock())), this,
                           chip);
    else
        QToolTip::hideText();
    return true;
}

void RequestCard::showEvent(QShowEvent* event) {
    PaintedTile::showEvent(event);
    // Stamped once, so a card hidden and shown again does not enter a second time.
    if (!shownAt_) shownAt_ = clockMs();
}

void RequestCard::paintEvent(QPaintEvent*) {
    // One reading of the clock serves the fade, the slide and the outline, so they agree within a
    // frame.
    const qint64 now = clockMs();
    const qreal entered = entranceAt(now);
    TileState shown = state();
    if (shown.selected) shown.turn = RowCard::outlineTurnAt(now);
    const int interval = entered < 1 ? kRequestCardEntranceFrameMs : kRequestCardTurnFrameMs;
    // A new interval restarts the timer: painting must not keep putting the next frame off.
    if ((entered < 1 || shown.selected) && !(frames_.isActive() && frames_.interval() == interval))
        frames_.start(interval);
    QPainter painter(this);
    if (entered < 1) {
        painter.setOpacity(entered);
        // A quarter of the way in, a card 100 pixels high is painted at opacity 0.25 and 7.5
        // pixels below its place.
        painter.translate(0, (1 - entered) * height() / 10.0);
    }
    painter_->paint(painter, rect(), req_, shown);
}

// A frame while the card moves and shows; the last one paints it at rest.
void RequestCard::nextFrame() {
    update();
    // A hidden card stops too; paintEvent() starts the timer again if there is still something to
    // move.
    if (!isVisible() || (!isSelected() && !entering())) frames_.stop();
}

void RequestCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        held_ = false;
        pressedAt_ = event->position().toPoint();
        hold_.start();
    }
    PaintedTile::mousePressEvent(event);
}

void RequestCard::mouseMoveEvent(QMouseEvent* event) {
    // A press that moves is no long press.
    if (hold_.isActive() &&
        (event->position().toPoint() - pressedAt_).manhattanLength() > QApplication::startDragDistance())
        hold_.stop();
    PaintedTile::mouseMoveEvent(event);
}

void RequestCard::mouseReleaseEvent(QMouseEvent* event) {
    hold_.stop();
    PaintedTile::mouseReleaseEvent(event);
}

void RequestCard::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return PaintedTile::mouseDoubleClickEvent(event);
    // Qt sends the second press of a double click here instead of to mousePressEvent(), so the
    // first tap's wait must end here or the page would open as well.
    tapWait_.stop();
    hold_.stop();
    if (onDoubleTap) onDoubleTap();
}
