#pragma once

#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QTimer>
#include <functional>
#include <memory>

#include "models/product_request.h"
#include "shared/list/entity_list_model.h"
#include "shared/list/painter_row_delegate.h"
#include "shared/list/request_card_painter.h"
#include "shared/list/row_card.h"

// The rows of a list of request cards: the card painter's rows, a selected
// card outlined by the turning two-colour border, the rows of a freshly
// shown list entering one after another, and the expiry chip's hint on hover.
class RequestRowDelegate : public PainterRowDelegate<ProductRequest> {
public:
    static constexpr int kEntryStepMs = 100;  // row i starts i x 100 ms after the first
    static constexpr int kEntryMs = 400;  // fade in + slide up from a tenth of the height, ease-out circular
    static constexpr int kTurnMs = RowCard::kOutlineTurnMs;  // one turn of the selected border (5 s)

    explicit RequestRowDelegate(std::shared_ptr<const RequestCardPainter> painter, QObject* parent = nullptr);

    // Which requests are outlined (the card of the open request and the chosen ones). Unset: none.
    // What it says is read as rows are painted: repaint the view's viewport when it changes.
    std::function<bool(const ProductRequest&)> isSelected;
    // The clock of the entry and of the turning border, in milliseconds.
    std::function<qint64()> clockMs = EntityListModelBase::clockMs;

    // The rows now in the model enter from now on, staggered; rows added later by live changes keep the
    // base's flash.
    void enterFromNow();
    // True while an entry or a turning border needs frames.
    bool animating() const;
    // How far the request's entry has come at the time: 0 before it starts, 1 once in (or never entering).
    qreal entryAt(const QString& id, qint64 now) const;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  const TileState& state) const override;

private:
    bool selected(const ProductRequest& req) const { return isSelected && isSelected(req); }
    bool entryOver(qint64 now) const;
    // Paints a card at rest from its picture, made on first need; false when
    // the card cannot be kept as a picture (it is being read, or not in a view).
    bool paintAtRest(QPainter* painter, const QRect& rect, const ProductRequest& req, TileState state) const;
    // Lists a row painted in motion and makes sure frames come.
    void keepMoving(const QModelIndex& index) const;
    void repaintMoving();

    std::shared_ptr<const RequestCardPainter> cardPainter_;
    // Each entering request's place in the order of entry, by id; empty once all are in.
    QHash<QString, int> entering_;
    qint64 enteredFrom_ = 0;
    // Rows last painted in motion: repainted on each frame while they show and move.
    mutable QList<QPersistentModelIndex> moving_;
    mutable QTimer frames_;
};
