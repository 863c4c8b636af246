#include "models/purchase_lots.h"

#include "utils/money.h"

namespace PurchaseLots {

namespace {

// What a lot holds less q: whole when both are, else in decimal, so 0.3 less
// 0.1 leaves 0.2 and not the real a little above it.
Number less(const Number& held, const Number& q) {
    if (held.isInteger() && q.isInteger()) return Number(held.integer() - q.integer());
    return Number((Money(held) - Money(q)).toDouble());
}

}  // namespace

std::optional<Taken> take(const QList<Price>& lots, const Number& quantity) {
    if (lots.isEmpty()) return std::nullopt;
    Taken taken{lots, 0};
    for (qsizetype i = 0; i < lots.size(); ++i) {
        if (lots[i].quantity.toDouble() >= quantity.toDouble()) {
            taken.lot = i;
            break;
        }
    }
    Price& lot = taken.lots[taken.lot];
    lot.quantity = less(lot.quantity, quantity);
    return taken;
}

}  // namespace PurchaseLots
