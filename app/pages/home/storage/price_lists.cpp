/*
 * Each of the three lists is reached through one table that ties it to its texts and to the
 * product member that holds it, so reading, replacing and naming a list share the same lookup. A
 * caller reads a list with of(), computes the next row with added(), and puts the longer list into
 * a copy of the product with with(). The product passed in is never changed.
 */
#include "pages/home/storage/price_lists.h"

#include <cmath>

namespace {

struct ListTexts {
    QString key;
    QString title;
    QString add;
    QString remove;
    QList<Price> Product::*member;
};

const ListTexts& textsOf(PriceList list) {
    // The rows stand in the order of the PriceList values, because the value itself is the index;
    // a new list needs its row at the same place.
    static const ListTexts lists[] = {
        {"purchasePrices", "Purchase Prices", "Add a Purchase Price", "Remove last Purchase Price",
         &Product::purchasePrices},
        {"offerPrice", "Offer Price", "Add an Offer Price", "Remove The last Offer Price",
         &Product::offerPrice},
        {"prices", "Prices", "Add a Price", "Remove last Price", &Product::prices}};
    return lists[static_cast<int>(list)];
}

// Whole numbers stay whole; decimals keep the cents the fields allow.
Number shifted(const Number& number, int step) {
    if (number.isInteger()) return number.integer() + step;
    // Rounding removes the binary noise of the sum: 4.99 with step -1 gives 3.99.
    return std::round((number.decimal() + step) * 100) / 100;
}

}  // namespace

const QList<PriceList>& PriceLists::all() {
    static const QList<PriceList> lists{PriceList::purchasePrices, PriceList::offerPrice, PriceList::prices};
    return lists;
}

QString PriceLists::key(PriceList list) {
    return textsOf(list).key;
}

QString PriceLists::rowKey(PriceList list, int position) {
    return key(list) + '-' + QString::number(position);
}

const QList<Price>& PriceLists::of(const Product& product, PriceList list) {
    return product.*textsOf(list).member;
}

Product PriceLists::with(const Product& product, PriceList list, QList<Price> prices) {
    Product changed = product;
    changed.*textsOf(list).member = std::move(prices);
    return changed;
}

Price PriceLists::added(const Product& product, PriceList list) {
    const bool offer = list == PriceList::offerPrice;
    // Only the first offer starts from a sale tier: with a last tier of value 10 and quantity 5 it
    // becomes 9 and 4, and the next offer 8 and 3.
    const QList<Price>& copied = offer && product.offerPrice.isEmpty() ? product.prices : of(product, list);
    if (copied.isEmpty()) return Price{};
    const Price& last = copied.constLast();
    const int step = offer ? -1 : 1;
    return last.copyWith({.value = shifted(last.value, step), .quantity = shifted(last.quantity, step)});
}

bool PriceLists::removable(const Product& product, PriceList list) {
    return of(product, list).size() >= (list == PriceList::offerPrice ? 1 : 2);
}

QString PriceLists::title(PriceList list) {
    return textsOf(list).title;
}

QString PriceLists::addText(PriceList list) {
    return textsOf(list).add;
}

QString PriceLists::removeText(PriceList list) {
    return textsOf(list).remove;
}
