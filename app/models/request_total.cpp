/*
 * Totals a request, first giving a product that has neither prices nor offer prices the request's
 * own price.
 */
#include "models/request_total.h"

#include <memory>

double requestTotal(ProductRequest req) {
    if (const std::shared_ptr<Product>& product = req.prod();
        product && product->prices.isEmpty() && product->offerPrice.isEmpty()) {
        // The product is held by shared pointer, so a copy takes the price and other holders see
        // no change.
        Product priced = *product;
        priced.prices = {req.price};
        req = req.copyWith({.prod = std::make_shared<Product>(priced)});
    }
    return req.total();
}
