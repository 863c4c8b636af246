#pragma once

#include <QList>
#include <functional>

#include "engine/async/subscription.h"
#include "models/product_request.h"
#include "services/statistics/recent_activity.h"

// The rows of the activity table: the newest requests of a period, live, a
// page at a time. Each page read makes the live list one page longer; what
// was shown stays until the longer list arrives.
class RecentActivityFeed {
public:
    static constexpr int kPageSize = 30;

    // Runs with the requests read so far, on each change.
    std::function<void(const QList<ProductRequest>&)> onRequests;

    // Starts over on the first page for another period or store.
    void follow(const RecentActivity& source);
    // Reads one page more, unless a read is under way or all are read.
    void loadMore();

    bool loading() const { return loading_; }
    bool reachedEnd() const { return reachedEnd_; }
    int limit() const { return limit_; }

private:
    void read();

    RecentActivity source_;
    bool following_ = false;
    int limit_ = 0;
    bool loading_ = false;
    bool reachedEnd_ = false;
    quint64 generation_ = 0;
    engine::Subscription subscription_;  // the list shown
    engine::Subscription pending_;       // the longer one, until it answers
};
