#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "engine/async/subscription.h"
#include "models/store.h"

// Brings the totals stored on the current store's requests ("total",
// "vatTotal", "totalCost") in line with the app's pricing, once per store on
// this machine, so that sums made by the database give the figures the app
// shows. Runs in the background when a store becomes the current one, for
// members who may write requests (managers and above, as request saves
// require): a page of requests at a time, read by id and priced off the UI
// thread; only the differing totals are written, each while the fields they
// were priced from still hold, so a request saved meanwhile keeps its save.
// A store that changes, or services that end, stop the pass at its next
// step. A pass that ends well is remembered under
// "requestTotalsPricing/<store id>"; one that fails is logged and tried again
// at the store's next opening.
class RequestTotalsRepair {
public:
    // Raised by a release whose pricing gives other totals: every store is then checked again.
    static constexpr int kPricingVersion = 1;
    // Requests read, and corrections written in one batch, at a time.
    static constexpr int kPageSize = 300;

    // Starts following the current store for as long as the app's services
    // live; a second call does nothing.
    static void follow();
    // Whether the store's totals were brought in line with this pricing on this machine.
    static bool isDone(const QString& storeId);

    // Called before each write of corrections, once they are worked out;
    // tests make a user's save there.
    static inline std::function<void()> beforeWrite;

    RequestTotalsRepair();
    RequestTotalsRepair(const RequestTotalsRepair&) = delete;
    RequestTotalsRepair& operator=(const RequestTotalsRepair&) = delete;

private:
    void storeChanged(const std::optional<Store>& store);
    static QCoro::Task<> repair(QString storeId, std::weak_ptr<const bool> owner);

    std::optional<QString> storeId_;
    bool started_ = false;  // a pass was started for this store, however it ended
    // The pass under way holds a weak copy: dropping this stops it.
    std::shared_ptr<const bool> pass_;
    // Last, so it ends first: no store arrives at a half-destroyed object.
    engine::Subscription storeWatch_;
};
