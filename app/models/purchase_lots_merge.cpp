/*
 * Performs a three-way merge of lot lists, matching lots by index. The first pass walks the
 * positions the opened list had and merges, keeps or drops each one; two further passes append
 * what lies beyond that length. The result carries the merged list and, separately, the lots
 * retained although the form had removed them.
 */
#include "models/purchase_lots_merge.h"

#include <optional>

#include "models/purchase_lots.h"

namespace {

// Amounts compare by value: a stored 12 is the 12.0 a form holds.
bool sameAmount(const Number& a, const Number& b) {
    return a.toDouble() == b.toDouble();
}

// A lot both sides still hold, field by field.
Price mergedLot(const Price& opened, const Price& mine, const Price& stored) {
    Price lot = mine;
    if (sameAmount(mine.value, opened.value)) lot.value = stored.value;
    if (mine.unit == opened.unit) lot.unit = stored.unit;
    const bool mineCounted = !sameAmount(mine.quantity, opened.quantity);
    const bool storedCounted = !sameAmount(stored.quantity, opened.quantity);
    // With opened 10, mine 12 and stored 7, both sides changed: 10 - 7 = 3 went elsewhere, and 12
    // - 3 leaves 9. If only the form changed it, the 12 copied from mine stands.
    if (!mineCounted)
        lot.quantity = stored.quantity;
    else if (storedCounted)
        lot.quantity = PurchaseLots::difference(mine.quantity,
                                                PurchaseLots::difference(opened.quantity, stored.quantity));
    return lot;
}

// Checks the upper bound only; positions must not be negative.
std::optional<Price> lotAt(const QList<Price>& lots, qsizetype position) {
    if (position < lots.size()) return lots.at(position);
    return std::nullopt;
}

}  // namespace

PurchaseLotsMerge mergePurchaseLots(const QList<Price>& opened, const QList<Price>& mine,
                                    const QList<Price>& stored) {
    PurchaseLotsMerge merge;
    for (qsizetype position = 0; position < opened.size(); ++position) {
        const Price& base = opened.at(position);
        const std::optional<Price> ours = lotAt(mine, position);
        const std::optional<Price> theirs = lotAt(stored, position);
        if (ours && theirs) {
            merge.lots << mergedLot(base, *ours, *theirs);
        } else if (ours) {
            // Removed elsewhere: gone, unless changed here.
            if (!(*ours == base)) merge.lots << *ours;
        } else if (theirs && !sameAmount(theirs->quantity, base.quantity)) {
            // Removed here while stock was taken from it elsewhere.
            merge.lots << *theirs;
            // The lot is in the merged list already: kept marks it and is not a further addition.
            merge.kept << *theirs;
        }
    }
    // Additions are not matched with each other, so one lot added on each side gives two. A list
    // shorter than the opened one adds nothing.
    for (qsizetype position = opened.size(); position < stored.size(); ++position)
        merge.lots << stored.at(position);
    for (qsizetype position = opened.size(); position < mine.size(); ++position)
        merge.lots << mine.at(position);
    return merge;
}
