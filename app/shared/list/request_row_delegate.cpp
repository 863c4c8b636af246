#include "shared/list/request_row_delegate.h"

#include <QAbstractItemView>
#include <QEasingCurve>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QToolTip>

#include "mixin/my_build_context.h"
#include "services/resp.h"
#include "shared/list/row_pictures.h"
#include "shared/text/plain_tool_tip.h"
#include "utils/local_s.h"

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
    // A card at rest is painted once and then copied, until anything it shows changes.
    if (shown.selected || entered < 1 || shown.flash != TileState::Flash::none || shown.pressed ||
        !paintAtRest(painter, option.rect, *req, shown))
        PainterRowDelegate<ProductRequest>::paintRow(painter, option, index, shown);
}

bool RequestRowDelegate::paintAtRest(QPainter* painter, const QRect& rect, const ProductRequest& req,
                                     TileState state) const {
    // The rows' surface, also when the list is drawn into a picture of its own.
    QWidget* surface = view() ? view()->viewport() : nullptr;
    const RequestCardRecords::Card card = cardPainter_->cardOf(req);
    // A card whose client or product is being read shimmers.
    if (!surface || card.reading()) return false;
    state.desktop = MyBuildContext(surface).desktop();
    const qreal ratio = painter->device()->devicePixelRatioF();
    // The pictures come on their own time: asked for here, the view hears when they arrive.
    const auto pictureState = [surface](const QString& link) {
        return link.isEmpty()
                   ? -1
                   : int(RowPictures::instance().picture(link, const_cast<QWidget*>(surface)).state);
    };
    const std::shared_ptr<Product>& product = card.req.prod();
    const auto& client = card.req.client();
    const int productPicture = pictureState(product ? product->photos.value(0) : QString());
    const int clientPicture = pictureState(client ? client->avatar.value_or(QString()) : QString());
    // Everything the card's pixels follow: the request as read, the row, the
    // pointer, the look, the language, the window's class and its pictures.
    const QString key = QStringLiteral("requestRow:%1:%2:%3%4%5:%6x%7@%8:%9%10%11%12:%13:%14:%15:%16:%17:%18")
                            .arg(req.id)
                            .arg(req.deepHashCode())
                            .arg(int(card.client))
                            .arg(int(card.product))
                            .arg(int(card.stage))
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(ratio)
                            .arg(int(state.hovered))
                            .arg(int(state.focused))
                            .arg(int(state.rightToLeft()))
                            .arg(int(*state.desktop))
                            .arg(state.palette.cacheKey())
                            .arg(state.font.key())
                            .arg(LocalS::languageCode())
                            .arg(int(Resp::dark()))
                            .arg(productPicture)
                            .arg(clientPicture);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        QPainter onPicture(&picture);
        cardPainter_->paint(onPicture, QRect(QPoint(0, 0), rect.size()), req, state);
        onPicture.end();
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(rect.topLeft(), picture);
    return true;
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
