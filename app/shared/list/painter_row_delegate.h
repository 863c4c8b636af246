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
    // The row's item by reference, not copied through a QVariant; none outside an EntityListModel<T>.
    static const T* itemOf(const QModelIndex& index) {
        const auto* model = dynamic_cast<const EntityListModel<T>*>(index.model());
        return model ? &model->itemAt(index.row()) : nullptr;
    }

    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  const TileState& state) const override {
        if (const T* item = itemOf(index)) painter_->paint(*painter, option.rect, *item, state);
    }

private:
    std::shared_ptr<const ItemPainter<T>> painter_;
};
