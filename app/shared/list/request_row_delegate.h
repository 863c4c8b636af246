#pragma once

#include <functional>
#include <memory>

#include "models/product_request.h"
#include "shared/list/painter_row_delegate.h"
#include "shared/list/request_card_painter.h"

// The rows of a list of request cards: the card painter's rows, with the
// cards the list names outlined as selected.
class RequestRowDelegate : public PainterRowDelegate<ProductRequest> {
public:
    explicit RequestRowDelegate(std::shared_ptr<const RequestCardPainter> painter, QObject* parent = nullptr)
        : PainterRowDelegate<ProductRequest>(std::move(painter), RequestCardPainter::kRowHeight, parent) {}

    // Which requests are outlined (the card of the open request and the chosen ones). Unset: none.
    std::function<bool(const ProductRequest&)> isSelected;

protected:
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  const TileState& state) const override {
        const auto* model = dynamic_cast<const EntityListModel<ProductRequest>*>(index.model());
        if (!model) return;
        TileState outlined = state;
        outlined.selected = isSelected && isSelected(model->itemAt(index.row()));
        itemPainter().paint(*painter, option.rect, model->itemAt(index.row()), outlined);
    }
};
