#include "pages/statistics/widgets/recent_activity_feed.h"

void RecentActivityFeed::follow(const RecentActivity& source) {
    if (following_ && source == source_) return;
    following_ = true;
    source_ = source;
    limit_ = kPageSize;
    reachedEnd_ = false;
    read();
}

void RecentActivityFeed::loadMore() {
    if (!following_ || loading_ || reachedEnd_) return;
    limit_ += kPageSize;
    read();
}

void RecentActivityFeed::read() {
    loading_ = true;
    const quint64 generation = ++generation_;
    const int limit = limit_;
    // The longer list replaces the one shown only once it has answered, so
    // the rows do not go blank meanwhile; the one shown stays live till then.
    pending_ = source_.requests(limit).listen(
        [this, generation, limit](const QList<ProductRequest>& requests) {
            if (generation == generation_) {
                if (pending_.isActive()) subscription_ = std::move(pending_);
                loading_ = false;
                reachedEnd_ = requests.size() < limit;
            }
            if (onRequests) onRequests(requests);
        },
        [this, generation](const std::exception_ptr&) {
            // What was read stays; the figures' own stream says what failed.
            if (generation != generation_) return;
            loading_ = false;
            reachedEnd_ = true;
        });
}
