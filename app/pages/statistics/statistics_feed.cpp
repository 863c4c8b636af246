/*
 * Keeps the newest statistics of two periods for a page and tells it when they change. Each period
 * has two subscriptions: one carries the service's records into a subject, the other copies from
 * that subject into the stored record and calls changed_. follow() restarts all four and stop()
 * cancels them.
 */
#include "pages/statistics/statistics_feed.h"

#include <QDebug>
#include <exception>

#include "extensions/date_time_range_extension.h"
#include "services/statistics/statistics_service.h"

namespace {

engine::Subscription feedStatisticsInto(const DateTimeRange& range,
                                        engine::ValueSubject<StatisticsData> subject) {
    return StatisticsService::getStatistics(range).listen(
        [subject](const StatisticsData& record) mutable { subject.add(record); },
        [subject](const std::exception_ptr& error) mutable { subject.addError(error); });
}

void logStatisticsFailure(const std::exception_ptr& error) {
    // An exception_ptr gives access to its exception only by throwing it again.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        qInfo().noquote() << "The statistics could not be read:" << failure.what();
    } catch (...) {
        qInfo().noquote() << "The statistics could not be read";
    }
}

}  // namespace

StatisticsFeed::StatisticsFeed(std::function<void()> changed) : changed_(std::move(changed)) {}

StatisticsFeed::~StatisticsFeed() {
    // The callbacks hold a bare this, so they must be cancelled before the feed goes.
    stop();
}

void StatisticsFeed::stop() {
    feedCurrent_.cancel();
    feedPrevious_.cancel();
    watchCurrent_.cancel();
    watchPrevious_.cancel();
}

void StatisticsFeed::follow(const DateTimeRange& range, const std::optional<DateTimeRange>& previous) {
    stop();
    current_ = engine::ValueSubject<StatisticsData>();
    previous_ = engine::ValueSubject<StatisticsData>();
    // With no record and no failure, waiting() is true again and the old range's figures are gone.
    currentRecord_.reset();
    previousRecord_.reset();
    failed_ = false;
    feedCurrent_ = feedStatisticsInto(range, current_);
    // For 8 to 15 March this is 1 to 8 March: the range moved back by its own length of seven
    // days.
    feedPrevious_ =
        feedStatisticsInto(previous.value_or(range - range.end.difference(range.start)), previous_);
    watchCurrent_ = current_.stream().listen(
        [this](const StatisticsData& record) {
            currentRecord_ = record;
            // A record that arrives after an error ends the failed state.
            failed_ = false;
            changed_();
        },
        [this](const std::exception_ptr& error) {
            logStatisticsFailure(error);
            currentRecord_.reset();
            failed_ = true;
            changed_();
        });
    watchPrevious_ = previous_.stream().listen(
        [this](const StatisticsData& record) {
            previousRecord_ = record;
            changed_();
        },
        [this](const std::exception_ptr&) {
            previousRecord_.reset();
            changed_();
        });
}
