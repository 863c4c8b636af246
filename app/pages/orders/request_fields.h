#pragma once

#include <QList>

#include "models/product_request.h"
#include "shared/forms/record_holder.h"

// How the request editor tells the user's changes from another device's.
class RequestFields {
public:
    // The request's fields the editor changes, each named by the translation
    // key of its label. The client and the product carry what their setters
    // set with them; the quantity carries its tier.
    static QList<RecordField<ProductRequest>> all();

    // The request as read live carries no client, product or store: it gets
    // those `known` holds where the ids agree.
    static ProductRequest withKnownRecords(ProductRequest remote, const ProductRequest& known);
};
