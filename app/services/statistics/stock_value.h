#pragma once

#include <QtGlobal>

// What the "stockValue" cloud function answers for a store.
struct StockValue {
    double stockValue = 0;  // value of the stock
    qint64 count = 0;       // number of products

    bool operator==(const StockValue&) const = default;
};
