#pragma once

#include <qcoro/qcorotask.h>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

#include "engine/async/stream.h"
#include "extensions/date_time_range.h"
#include "models/store.h"
#include "services/statistics/statistics_data.h"

// One listener's live statistics (StatisticsService::getStatistics): the
// period query and inventory fetches of the store it is bound to, started
// over when the current store changes. Lives until the listener cancels or
// the stream ends; its pending reads then come back to nothing.
class StatisticsRun : public std::enable_shared_from_this<StatisticsRun> {
public:
    static void start(DateTimeRange range, engine::SinkPtr<StatisticsData> down);

private:
    StatisticsRun(DateTimeRange range, engine::SinkPtr<StatisticsData> down);

    static QCoro::Task<> waitForStore(std::weak_ptr<StatisticsRun> weak);
    void watchStore();
    void follow(const std::optional<Store>& store);
    void bind(const QString& storeId);
    void unbind();
    void fetchInventory();
    static QCoro::Task<> fetching(std::weak_ptr<StatisticsRun> weak, QString storeId, quint64 generation);
    void inventoryArrived(quint64 generation, std::optional<StatisticsData> inventory,
                          std::exception_ptr failure);
    void periodArrived(quint64 generation, const StatisticsData& period);
    // Handles the waiting period records in order, unless an inventory fetch is under way.
    void pump();
    void deliver(const StatisticsData& record);
    void fail(const std::exception_ptr& error);
    void stop();

    DateTimeRange range_;
    engine::SinkPtr<StatisticsData> down_;
    std::shared_ptr<engine::SubscriptionState> storeWatch_;

    // What belongs to the bound store; a new generation disowns what is under way.
    std::optional<QString> storeId_;
    quint64 generation_ = 0;
    std::shared_ptr<engine::SubscriptionState> periodWatch_;
    std::deque<StatisticsData> waiting_;
    std::optional<StatisticsData> inventory_;
    std::optional<StatisticsData> refreshFor_;  // the period record awaiting the fetch under way
    bool fetching_ = false;
    bool started_ = false;  // the first combined record went out
    engine::DateTime lastFetch_;
};
