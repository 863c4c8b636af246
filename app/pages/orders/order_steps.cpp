/*
 * Holds the rules of a request's life as functions without state: which steps it has, how each is
 * drawn, where each leads, and how a finished request is copied into a new pending one. The
 * answers come from the arguments alone. A request's location decides whether delivering is among
 * its steps, and availableSteps() and forwardStatus() must agree on that.
 */
#include "pages/orders/order_steps.h"

#include "extensions/calendar_duration.h"

namespace OrderSteps {

QList<RequestStatus> availableSteps(const ProductRequest& req) {
    QList<RequestStatus> steps;
    for (const RequestStatus& status : RequestStatus::values())
        if (status != RequestStatus::delivering || req.location) steps << status;
    return steps;
}

int getStepIndex(const ProductRequest& req, RequestStatus status) {
    // Gives -1 for a status without a step. Leaving out delivering moves the steps after it one
    // index down.
    return int(availableSteps(req).indexOf(status));
}

StepState stepState(const ProductRequest& req, RequestStatus step) {
    // Refusal is settled before the comparison below, because the request no longer tells how far
    // it got: pending counts as complete and the steps between as disabled.
    if (req.status == RequestStatus::refused) {
        if (step == RequestStatus::refused) return StepState::error;
        return step == RequestStatus::pending ? StepState::complete : StepState::disabled;
    }
    // Relies on the numeric order of the statuses following the order of the steps.
    if (int(step) < int(req.status)) return StepState::complete;
    return step == req.status ? StepState::indexed : StepState::disabled;
}

bool isActive(const ProductRequest& req, RequestStatus step) {
    if (req.status == RequestStatus::refused)
        return step == RequestStatus::pending || step == RequestStatus::refused;
    return int(step) <= int(req.status);
}

// Goes by the step passed in, not by the request's own status; the request only supplies the
// location.
std::optional<RequestStatus> forwardStatus(const ProductRequest& req, RequestStatus step) {
    switch (step) {
        case RequestStatus::pending:
            return RequestStatus::preparing;
        case RequestStatus::preparing:
            return req.location ? RequestStatus::delivering : RequestStatus::done;
        case RequestStatus::delivering:
            return RequestStatus::done;
        case RequestStatus::done:
        case RequestStatus::refused:
            break;
    }
    return std::nullopt;
}

// Returns nothing when the product lacks a usable purchase lot or has no prices. With no product
// at all, the copy keeps the old prices and flavor.
std::optional<ProductRequest> renewalCopy(const ProductRequest& old, const std::shared_ptr<Product>& product,
                                          const engine::DateTime& now) {
    ProductRequest copy = old;
    if (product) {
        const double q = old.quantity().toDouble();
        // Takes the first lot in list order that the quantity reaches, otherwise the first with a
        // positive quantity. For a quantity of 5, lots of 10 and 3 give the 3, while lots of 10
        // and 8 give the 10.
        const auto firstLot = [&]() -> std::optional<Price> {
            for (const Price& lot : product->purchasePrices)
                if (lot.quantity.toDouble() <= q) return lot;
            for (const Price& lot : product->purchasePrices)
                if (lot.quantity.toDouble() > 0) return lot;
            return std::nullopt;
        }();
        if (!firstLot || product->prices.isEmpty()) return std::nullopt;
        copy.purchasePrice = *firstLot;
        // The first price stands unless the quantity reaches a tier; the first one reached wins.
        // Tiers of 10, 5 and 1 give the 5 for a quantity of 7.
        copy.price = product->prices.first();
        for (const Price& tier : product->prices)
            if (tier.quantity.toDouble() <= q) {
                copy.price = tier;
                break;
            }
        // A flavor already chosen is kept; if none is available, the copy stays without one.
        if (!copy.flavor)
            for (const Flavor& flavor : product->flavors)
                if (flavor.available()) {
                    copy.flavor = flavor;
                    break;
                }
        copy = copy.copyWith({.prod = product});
    }
    // Without a duration on the product, the old request's own span is reused: one that ran 30
    // days runs 30 days again from now.
    const ProductRequest::Duration validity = product && product->expirationDuration
                                                  ? *product->expirationDuration
                                                  : old.expirationDate.difference(old.createdAt);
    copy.id = QStringLiteral("new");
    copy.isNew = true;
    copy.createdAt = now;
    copy.status = RequestStatus::pending;
    copy.expirationDate = product && product->expirationDuration
                              ? CalendarDuration::addTo(now, *product->expirationDuration)
                              : now.add(validity);
    // A renewal starts its own life: none of the old progress or reminders.
    copy.acceptDate.reset();
    // Fields not reset here or set above carry over from the old request, so a new field that
    // records progress needs its own reset.
    copy.doneDate.reset();
    copy.refusedDate.reset();
    copy.doneExpiring = false;
    copy.sms = RequestSMS{};
    return copy;
}

}  // namespace OrderSteps
