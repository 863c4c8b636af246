#pragma once

#include <QList>
#include <optional>

#include "models/price.h"
#include "utils/number.h"

// A product's stock is its purchase lots: their arithmetic, in decimal with
// whole quantities kept whole, and what finishing a request takes from them.
namespace PurchaseLots {

struct Taken {
    QList<Price> lots;  // the lots after the take
    qsizetype lot = 0;  // the position of the lot it came from
};

// a - b and a + b: whole when both are (and the result fits), else in
// decimal, so 10 - 0.1 - 0.1 - 0.1 is 9.7.
Number difference(const Number& a, const Number& b);
Number sum(const Number& a, const Number& b);
// The stock the lots hold, as the product document stores it.
Number quantity(const QList<Price>& lots);

// The quantity taken off one lot: the first lot holding at least that much,
// else the first lot (which may then fall below zero). Quantities are
// subtracted in decimal and stay whole when both are. None without a lot.
std::optional<Taken> take(const QList<Price>& lots, const Number& quantity);

}  // namespace PurchaseLots
