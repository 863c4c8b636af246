#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "models/product.h"

// The three price lists of a product as its editor shows them: purchase
// lots, offers and sale tiers, each with the key its rows are named by.
enum class PriceList { purchasePrices, offerPrice, prices };

class PriceLists {
public:
    static const QList<PriceList>& all();
    // "purchasePrices", "offerPrice" or "prices".
    static QString key(PriceList list);
    // The key of the row at that position: "prices-0" for the first tier.
    static QString rowKey(PriceList list, int position);

    static const QList<Price>& of(const Product& product, PriceList list);
    static Product with(const Product& product, PriceList list, QList<Price> prices);

    // The row "Add" appends: a lot or tier one above the last (value and
    // quantity + 1), an offer one below the last offer, or the last tier
    // when there is no offer (- 1); the unit is kept. With nothing to copy
    // the list starts with a row of value 1 and quantity 1, so a product
    // stored without lots or tiers can still be priced.
    static Price added(const Product& product, PriceList list);
    // The remove button shows from two lots or tiers on, from one offer on:
    // a product keeps at least one lot and one tier.
    static bool removable(const Product& product, PriceList list);

    // Title, add and remove texts (translation keys).
    static QString title(PriceList list);
    static QString addText(PriceList list);
    static QString removeText(PriceList list);
};
