/*
 * Keeps a column of product cards in step with the latest list, reusing cards by product id.
 * setProducts() takes the old cards out of the layout, adds kept and new ones in the new order,
 * then deletes the leftovers. Taps and long presses both reach onChosen with the product the card
 * was made with.
 */
#include "pages/home/storage/product_picker_overlay.h"

#include <QHash>
#include <QVBoxLayout>

#include "shared/product_list_tile.h"

ProductPickerOverlay::ProductPickerOverlay(QWidget* field)
    : PickerOverlay(field, AppIcons::Name::searchOff, kMessageHeight),
      rows_(new QWidget),
      rowsLayout_(new QVBoxLayout(rows_)) {
    setObjectName(QStringLiteral("productPickerOverlay"));
    card()->setObjectName(QStringLiteral("productPickerCard"));
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    setRows(rows_);
}

void ProductPickerOverlay::setProducts(const QList<Product>& products,
                                       const std::optional<QString>& selectedId) {
    QHash<QString, ProductListTile*> shown;
    for (ProductListTile* tile : tiles_) {
        // Only leaves the layout: the card stays a child of rows_ and can be added again at its
        // new place.
        rowsLayout_->removeWidget(tile);
        shown.insert(tile->product().id, tile);
    }
    QList<ProductListTile*> next;
    for (const Product& product : products) {
        // Taking the card also removes it from the map, so the map ends up holding just the cards
        // whose product is gone. Cards A, B, C and products C, A, D: C and A are kept, D is made,
        // B is deleted.
        ProductListTile* tile = shown.take(product.id);
        // Products are equal by id: a card shows the product it was made with,
        // so a changed product gets a new card, without the entrance.
        if (tile && tile->product().json() != product.json()) {
            delete tile;
            tile = makeTile(product, false);
        } else if (!tile) {
            tile = makeTile(product, true);
        }
        // With no selected id the comparison is false for every product, so no card is marked.
        tile->setSelected(product.id == selectedId);
        rowsLayout_->addWidget(tile);
        next << tile;
    }
    qDeleteAll(shown);
    tiles_ = next;
    rows_->setVisible(!tiles_.isEmpty());
    placeCard();
}

ProductListTile* ProductPickerOverlay::makeTile(const Product& product, bool entering) {
    ProductListTile::Options options;
    options.margin = QMargins(6, 0, 6, 4);
    options.elevation = 5;
    options.animate = entering;
    // The callback may close the list, and this with it.
    options.onTap = [this, product] {
        if (onChosen) onChosen(product);
    };
    options.onLongPress = options.onTap;
    auto* tile = new ProductListTile(product, options, rows_);
    tile->setObjectName(QStringLiteral("productPickerRow"));
    return tile;
}
