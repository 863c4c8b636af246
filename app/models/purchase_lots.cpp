/*
 * Adds and subtracts quantities as 64-bit integers while both are whole and through Money
 * otherwise, and builds the stock total and the taking of stock on those two operations.
 */
#include "models/purchase_lots.h"

#include "utils/money.h"

namespace PurchaseLots {

Number difference(const Number& a, const Number& b) {
    qlonglong whole = 0;
    // The builtin returns true on overflow, so a whole result too large for qlonglong also goes
    // through Money.
    if (a.isInteger() && b.isInteger() && !__builtin_sub_overflow(a.integer(), b.integer(), &whole))
        return whole;
    return (Money(a) - Money(b)).toDouble();
}

Number sum(const Number& a, const Number& b) {
    qlonglong whole = 0;
    if (a.isInteger() && b.isInteger() && !__builtin_add_overflow(a.integer(), b.integer(), &whole))
        return whole;
    return (Money(a) + Money(b)).toDouble();
}

Number quantity(const QList<Price>& lots) {
    Number total = 0;
    for (const Price& lot : lots) total = sum(total, lot.quantity);
    return total;
}

std::optional<Taken> take(const QList<Price>& lots, const Number& quantity) {
    if (lots.isEmpty()) return std::nullopt;
    // Works on a copy, so the caller's list is untouched. Position 0 stands unless the loop finds
    // a large enough lot: taking 9 from lots of 3 and 5 gives -6 and 5.
    Taken taken{lots, 0};
    for (qsizetype i = 0; i < lots.size(); ++i) {
        if (lots[i].quantity.toDouble() >= quantity.toDouble()) {
            taken.lot = i;
            break;
        }
    }
    Price& lot = taken.lots[taken.lot];
    lot.quantity = difference(lot.quantity, quantity);
    return taken;
}

}  // namespace PurchaseLots
