#pragma once

#include <QList>
#include <optional>

#include "models/price.h"
#include "utils/number.h"

// A product's stock is its purchase lots: what finishing a request takes
// from them.
namespace PurchaseLots {

struct Taken {
    QList<Price> lots;  // the lots after the take
    qsizetype lot = 0;  // the position of the lot it came from
};

// The quantity taken off one lot: the first lot holding at least that much,
// else the first lot (which may then fall below zero). Quantities are
// subtracted in decimal and stay whole when both are. None without a lot.
std::optional<Taken> take(const QList<Price>& lots, const Number& quantity);

}  // namespace PurchaseLots
