#include "shared/list/request_row_delegate.h"

#include <QAbstractItemView>
#include <QEasingCurve>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "shared/text/plain_tool_tip.h"

namespace {

// About sixty frames a second while rows enter, thirty while only a border turns.
constexpr int kRequestRowEntryFrameMs = 16;
constexpr int kRequestRowTurnFrameMs = 33;

}  // namespace

RequestRowDelegate::RequestRowDelegate(std::shared_ptr<const RequestCardPainter> painter, QObject* parent)
    : PainterRowDelegate<ProductRequest>(painter, RequestCardPainter::kRowHeight, parent),
      cardPainter_(std::move(painter)) {
    connect(&frames_, &QTimer::timeout, this, [this] { repaintMoving(); });
}

void RequestRowDelegate::enterFromNow() {
    entering_.clear();
    enteredFrom_ = clockMs();
    QAbstractItemView* list = view();
    if (!list || !list->model()) return;
    const QAbstractItemModel& model = *list->model();
    for (int row = 0; row < model.rowCount(); ++row)
        entering_.insert(model.index(row, 0).data(EntityListModelBase::IdRole).toString(), row);
    // Every row shown is repainted, so those still to come vanish until their turn.
    list->viewport()->update();
}

bool RequestRowDelegate::animating() const {
    return PainterRowDelegate<ProductRequest>::animating() || frames_.isActive();
}

qreal RequestRowDelegate::entryAt(const QString& id, qint64 now) const {
    const auto found = entering_.constFind(id);
    if (found == entering_.constEnd()) return 1;
    const qint64 since = now - enteredFrom_ - qint64(*found) * kEntryStepMs;
    if (since <= 0) return 0;
    if (since >= kEntryMs) return 1;
    return QEasingCurve(QEasingCurve::OutCirc).valueForProgress(qreal(since) / kEntryMs);
}

bool RequestRowDelegate::entryOver(qint64 now) const {
    return now - enteredFrom_ >= qint64(entering_.size() - 1) * kEntryStepMs + kEntryMs;
}

bool RequestRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    const ProductRequest* req = itemOf(index);
    if (event->type() == QEvent::ToolTip && req) {
        const QRect chip = RequestCardPainter::expiryChip(option.rect, *req, option.direction);
        if (chip.contains(event->pos())) {
            const auto& records = cardPainter_->records();
            const engine::DateTime now = records ? records->clock() : engine::DateTime::now();
            QToolTip::showText(event->globalPos(),
                               PlainToolTip::of(RequestCardPainter::expiryHint(*req, now)), view->viewport(),
                               chip);
            return true;
        }
    }
    return PainterRowDelegate<ProductRequest>::helpEvent(event, view, option, index);
}

void RequestRowDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index, const TileState& state) const {
    const ProductRequest* req = itemOf(index);
    if (!req) return;
    const qint64 now = clockMs();
    TileState shown = state;
    // The list says what is outlined, not the view's selection.
    shown.selected = selected(*req);
    if (shown.selected) shown.turn = RowCard::outlineTurnAt(now);
    const qreal entered = entryAt(req->id, now);
    if (shown.selected || entered < 1) keepMoving(index);
    if (entered <= 0) return;
    if (entered < 1) {
        // Rising into its own place: nothing of it shows over the next row.
        painter->setClipRect(option.rect, Qt::IntersectClip);
        painter->setOpacity(painter->opacity() * entered);
        painter->translate(0, (1 - entered) * option.rect.height() / 10.0);
    }
    PainterRowDelegate<ProductRequest>::paintRow(painter, option, index, shown);
}

void RequestRowDelegate::keepMoving(const QModelIndex& index) const {
    if (!moving_.contains(index)) moving_.append(index);
    const int interval = entering_.isEmpty() ? kRequestRowTurnFrameMs : kRequestRowEntryFrameMs;
    // A new interval restarts the timer: painting must not keep putting the next frame off.
    if (frames_.isActive() && frames_.interval() == interval) return;
    frames_.start(interval);
}

// Each frame repaints the moving rows that show; a row that came to rest is
// repainted once more, at rest, and a row that went out of sight is left
// until it is painted again.
void RequestRowDelegate::repaintMoving() {
    const qint64 now = clockMs();
    if (!entering_.isEmpty() && entryOver(now)) entering_.clear();
    QAbstractItemView* list = view();
    const bool shown = list && list->isVisible();
    const QRect seen = shown ? list->viewport()->rect() : QRect();
    for (qsizetype i = moving_.size() - 1; i >= 0; --i) {
        const QPersistentModelIndex& index = moving_.at(i);
        const ProductRequest* req = shown && index.isValid() ? itemOf(index) : nullptr;
        const QRect rect = req ? list->visualRect(index) : QRect();
        if (!rect.intersects(seen)) {
            moving_.removeAt(i);
            continue;
        }
        list->viewport()->update(rect);
        if (!selected(*req) && entryAt(req->id, now) >= 1) moving_.removeAt(i);
    }
    const int interval = entering_.isEmpty() ? kRequestRowTurnFrameMs : kRequestRowEntryFrameMs;
    if (moving_.isEmpty())
        frames_.stop();
    else if (frames_.interval() != interval)
        frames_.setInterval(interval);
}
