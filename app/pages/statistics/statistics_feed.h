#pragma once

#include <functional>
#include <optional>

#include "engine/async/subscription.h"
#include "engine/async/value_subject.h"
#include "extensions/date_time_range.h"
#include "services/statistics/statistics_data.h"

// The live statistics of a range and of the period it is compared with (the
// one of the same length just before it, unless given), as a page shows
// them: the latest record of each (none before the first), whether the
// current one is still awaited and whether it failed. Following a new range
// drops the old streams, so their records no longer reach the page. A failed
// comparison only leaves the previous record empty.
class StatisticsFeed {
public:
    // Runs after every change of what the feed holds.
    explicit StatisticsFeed(std::function<void()> changed);
    ~StatisticsFeed();
    StatisticsFeed(const StatisticsFeed&) = delete;
    StatisticsFeed& operator=(const StatisticsFeed&) = delete;

    // The previous period is, unless given, the one of the range's length just before it.
    void follow(const DateTimeRange& range, const std::optional<DateTimeRange>& previous = std::nullopt);
    void stop();

    const std::optional<StatisticsData>& currentRecord() const { return currentRecord_; }
    const std::optional<StatisticsData>& previousRecord() const { return previousRecord_; }
    bool waiting() const { return !currentRecord_ && !failed_; }
    bool failed() const { return failed_; }

    // The holders of the two periods: each hands its last record to a new listener.
    const engine::ValueSubject<StatisticsData>& statistics() const { return current_; }
    const engine::ValueSubject<StatisticsData>& previousStatistics() const { return previous_; }

private:
    std::function<void()> changed_;
    engine::ValueSubject<StatisticsData> current_;
    engine::ValueSubject<StatisticsData> previous_;
    std::optional<StatisticsData> currentRecord_;
    std::optional<StatisticsData> previousRecord_;
    bool failed_ = false;
    engine::Subscription feedCurrent_, feedPrevious_, watchCurrent_, watchPrevious_;
};
