#pragma once

#include <QString>

#include "models/product.h"
#include "shared/list/tile_painter.h"

// One product as a list row, drawn as the product's card: the first photo
// (a package until it has come), the first sale price on a tinted tag, a
// line, the bold name on up to two lines with "Expiration Date" at the end
// side, and the stock quantity with the expiry date on a chip coloured by
// its stage; a selected row has the two-colour outline. Rows are 130 high
// with a 4-unit gap below. Mirrored right to left; user text drawn as typed.
class ProductRowPainter : public ItemPainter<Product> {
public:
    static constexpr int kRowGap = 4;
    static constexpr int kRowHeight = 130;
    static constexpr int kCardHeight = kRowHeight - kRowGap;
    static constexpr int kPhotoSide = 75;

    void paint(QPainter& painter, const QRect& rect, const Product& product,
               const TileState& state) const override;
    int height(int) const override { return kRowHeight; }

    // The texts a list of products gives its model.
    static QString displayText(const Product& product);
    static QString toolTipText(const Product& product);
    // Whether two versions of a product paint alike (a Product's == compares ids only).
    static bool samePainting(const Product& a, const Product& b);
};
