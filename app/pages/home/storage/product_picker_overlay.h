#pragma once

#include <QList>
#include <functional>
#include <optional>

#include "models/product.h"
#include "pages/home/picker_overlay.h"

class ProductListTile;
class QVBoxLayout;

// The product picker's list: a card per product of the loaded pages, the
// chosen one marked. A card stays while its product does not change, so a
// live update redraws only what changed.
class ProductPickerOverlay : public PickerOverlay {
    Q_OBJECT
public:
    static constexpr int kMessageHeight = 150;

    explicit ProductPickerOverlay(QWidget* field);

    // A card tapped, or long pressed.
    std::function<void(const Product&)> onChosen;

    void setProducts(const QList<Product>& products, const std::optional<QString>& selectedId);

    QWidget* rows() const { return rows_; }
    const QList<ProductListTile*>& tiles() const { return tiles_; }

private:
    ProductListTile* makeTile(const Product& product, bool entering);

    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    QList<ProductListTile*> tiles_;
};
