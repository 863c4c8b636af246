#pragma once

#include <memory>

#include "shared/list/entity_list_model.h"
#include "shared/list/row_delegate.h"
#include "shared/list/tile_painter.h"

// Rows of an EntityListModel<T> drawn by the item painter that also draws the
// standalone tile of a T, so list rows and tiles look the same.
template <class T>
class PainterRowDelegate : public RowDelegate {
public:
    PainterRowDelegate(std::shared_ptr<const ItemPainter<T>> painter, int rowHeight,
                       QObject* parent = nullptr)
        : RowDelegate(rowHeight, parent), painter_(std::move(painter)) {}

    const ItemPainter<T>& itemPainter() const { return *painter_; }

protected:
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  const TileState& state) const override {
        // The item by reference, not copied through a QVariant.
        const auto* model = dynamic_cast<const EntityListModel<T>*>(index.model());
        if (!model) return;
        painter_->paint(*painter, option.rect, model->itemAt(index.row()), state);
    }

private:
    std::shared_ptr<const ItemPainter<T>> painter_;
};
