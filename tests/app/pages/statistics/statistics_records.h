/*
 * Builds test records in memory and turns them into Set writes for the database. A request is
 * first made as a model, so a test can change its fields before writtenRequest serializes it,
 * while products and clients become writes at once, holding just the few fields given here.
 */
#pragma once

// Documents of store "s1" that the statistics read: requests of a client
// and product, products with a stock value and an expiry, and clients.

#include "engine/database/write.h"
#include "extensions/my_date_time.h"
#include "models/product_request.h"

namespace testing {

// Each request gets the same client "c1" and product "p1"; a test that needs several must change
// those ids on the result. Both prices are for a quantity of 1.
inline ProductRequest statisticsRequest(const QString& id, RequestStatus status, engine::DateTime createdAt,
                                        double quantity, double price, double cost,
                                        engine::DateTime expirationDate) {
    ProductRequest made;
    made.id = id;
    made.storeId = "s1";
    made.productId = "p1";
    made.clientId = "c1";
    made.autherId = "someone";
    made.currency = "DZD";
    made.displayName = "Client " + id;
    made.phoneNumber = "+213770123456";
    made.status = status;
    made.createdAt = createdAt;
    made.expirationDate = expirationDate;
    made.price = Price{.value = price, .quantity = 1};
    made.purchasePrice = Price{.value = cost, .quantity = 1};
    made.setQuantity(quantity);
    return made;
}

// The path comes from the model too, so change its ids before this call.
inline engine::db::Write writtenRequest(ProductRequest made) {
    return {engine::db::WriteKind::Set, made.path(), made.json().toMap()};
}

inline engine::db::Write statisticsProduct(const QString& id, double stockValue, engine::DateTime expiry) {
    return {engine::db::WriteKind::Set,
            "stores/s1/products/" + id,
            {{"id", id}, {"stockValue", stockValue}, {"expirationDate", MyDateTime::toDB(expiry)}}};
}

inline engine::db::Write statisticsClient(const QString& id) {
    return {engine::db::WriteKind::Set, "stores/s1/clients/" + id, {{"id", id}}};
}

}  // namespace testing
