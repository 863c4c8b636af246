#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "models/product.h"
#include "shared/tile_card.h"

class CechedNetImage;
class MaxLinesLabel;
class QLabel;
class QFrame;

// What the owner of a product card decides.
struct ProductListTileOptions {
    bool selected = false;
    std::function<void()> onTap;
    std::function<void()> onLongPress;
    QMargins margin;
    // Fades and slides in when first shown.
    bool animate = true;
    // The theme's card colour unless given.
    std::optional<QColor> cardColor;
    qreal elevation = 5;
    // A small round photo instead of the large rounded one.
    bool smallPhoto = false;
    // The colour of a thin outline round the card; none: no outline.
    std::optional<QColor> shapeSide;
};

// The card of one product in lists and pickers: its photo, first sale price,
// name, stock quantity and expiry date coloured by its stage. A selected card
// has an outline turning round it.
class ProductListTile : public TileCard {
    Q_OBJECT
public:
    using Options = ProductListTileOptions;

    explicit ProductListTile(Product product, Options options = {}, QWidget* parent = nullptr);

    const Product& product() const { return product_; }

    // The parts, for the pages and checks that look at them.
    QWidget* photoBox() const { return photoBox_; }
    CechedNetImage* photo() const { return photo_; }
    // Null without sale prices.
    QLabel* priceTag() const { return priceTag_; }
    QFrame* divider() const { return divider_; }
    MaxLinesLabel* nameLabel() const { return name_; }
    QLabel* quantityLabel() const { return quantity_; }
    QLabel* expiryChip() const { return chip_; }
    // How long a press lasts before it is a long press.
    static constexpr int longPressMs = 500;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildPhotoBox();
    QWidget* buildColumn();
    void applyColours();
    // The texts that follow the interface language.
    void translate();

    Product product_;
    Options options_;
    QWidget* photoBox_ = nullptr;
    CechedNetImage* photo_ = nullptr;
    QLabel* priceTag_ = nullptr;
    QFrame* divider_ = nullptr;
    MaxLinesLabel* name_ = nullptr;
    QLabel* expiryLabel_ = nullptr;
    QLabel* quantity_ = nullptr;
    QLabel* chip_ = nullptr;
    QTimer longPress_;
    bool longPressed_ = false;
};
