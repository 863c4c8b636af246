/*
 * Keeps one listener supplied with statistics by joining an inventory read with a live period
 * query, both for the current store. A run waits for a first store, then follows store changes; a
 * different store id goes through bind, which drops the old state and starts both sources again.
 * Period results queue in waiting_, and pump joins them with the held inventory, pausing while a
 * fetch is under way. The generation number rises on each unbind, so late answers for an earlier
 * binding are recognised and dropped.
 */
#include "services/statistics/statistics_run.h"

#include <chrono>
#include <stdexcept>

#include "engine/async/detach.h"
#include "engine/async/first_where.h"
#include "services/statistics/statistics_service.h"
#include "services/store_service.h"

namespace {

// The inventory is fetched again on a request change once this many whole
// minutes have passed since the last fetch.
constexpr qint64 kInventoryRefreshMinutes = 2;

}  // namespace

void StatisticsRun::start(DateTimeRange range, engine::SinkPtr<StatisticsData> down) {
    const std::shared_ptr<StatisticsRun> run(new StatisticsRun(range, down));
    // This callback holds the strong reference that keeps the run alive after start returns; the
    // subscriptions and tasks hold it weakly. It is set before the wait begins, so a listener
    // leaving early still stops the run.
    down->onEnd([run] { run->stop(); });
    engine::detach(waitForStore(run));
}

StatisticsRun::StatisticsRun(DateTimeRange range, engine::SinkPtr<StatisticsData> down)
    : range_(range), down_(std::move(down)) {}

// The first store is awaited for a limited time; later ones are followed.
QCoro::Task<> StatisticsRun::waitForStore(std::weak_ptr<StatisticsRun> weak) {
    std::exception_ptr failure;
    try {
        auto waiting = engine::firstWhere<std::optional<Store>>(
            StoreService::store().stream(),
            [](const std::optional<Store>& store) { return store.has_value(); },
            StatisticsService::storeWait);
        co_await std::move(waiting);
    } catch (...) {
        failure = std::current_exception();
    }
    // Locked only after the wait, so waiting does not keep a cancelled run alive. A timeout and a
    // failed store stream both end in the same "no store found" error.
    auto run = weak.lock();
    if (!run) co_return;
    if (failure)
        run->fail(std::make_exception_ptr(std::runtime_error("no store found")));
    else
        run->watchStore();
}

void StatisticsRun::watchStore() {
    if (!down_) return;
    const std::weak_ptr<StatisticsRun> weak = weak_from_this();
    storeWatch_ = StoreService::store().stream().subscribe({[weak](const std::optional<Store>& store) {
                                                                if (auto run = weak.lock())
                                                                    run->follow(store);
                                                            },
                                                            // A failed store read leaves the store as it was.
                                                            [](const std::exception_ptr&) {}, [] {}});
}

void StatisticsRun::follow(const std::optional<Store>& store) {
    if (!store) {
        unbind();
        return;
    }
    // A change to other fields of the same store must not restart the query and the fetch.
    if (storeId_ == store->id) return;
    bind(store->id);
}

void StatisticsRun::bind(const QString& storeId) {
    unbind();
    // Must be set before fetchInventory, which dereferences storeId_, and after unbind, which
    // clears it.
    storeId_ = storeId;
    // The counts and the stock value are asked for first, so the database
    // answers them while the period's buckets are laid out here rather than
    // after the period's aggregate, its longest read.
    fetchInventory();
    const std::weak_ptr<StatisticsRun> weak = weak_from_this();
    periodWatch_ = StatisticsService::_getStatistics(range_, storeId)
                       .subscribe({[weak, generation = generation_](const StatisticsData& period) {
                                       if (auto run = weak.lock()) run->periodArrived(generation, period);
                                   },
                                   [weak, generation = generation_](const std::exception_ptr& error) {
                                       auto run = weak.lock();
                                       if (run && run->generation_ == generation) run->fail(error);
                                   },
                                   [] {}});
}

// Forgets the bound store: its query ends and reads under way are disowned.
void StatisticsRun::unbind() {
    // Raised before the query is ended, so anything that still arrives from it already counts as
    // stale.
    ++generation_;
    if (periodWatch_) std::exchange(periodWatch_, nullptr)->end();
    storeId_.reset();
    waiting_.clear();
    inventory_.reset();
    refreshFor_.reset();
    fetching_ = false;
    started_ = false;
}

void StatisticsRun::fetchInventory() {
    fetching_ = true;
    // Taken when the fetch starts, not when it answers, so the refresh interval includes the
    // fetch's own duration.
    lastFetch_ = StatisticsService::clock();
    engine::detach(fetching(weak_from_this(), *storeId_, generation_));
}

QCoro::Task<> StatisticsRun::fetching(std::weak_ptr<StatisticsRun> weak, QString storeId,
                                      quint64 generation) {
    std::optional<StatisticsData> inventory;
    std::exception_ptr failure;
    try {
        auto reading = StatisticsService::_getInventoryStatistics(storeId);
        StatisticsData read = co_await std::move(reading);
        inventory = std::move(read);
    } catch (...) {
        failure = std::current_exception();
    }
    if (auto run = weak.lock()) run->inventoryArrived(generation, std::move(inventory), failure);
}

void StatisticsRun::inventoryArrived(quint64 generation, std::optional<StatisticsData> inventory,
                                     std::exception_ptr failure) {
    // A stale answer leaves fetching_ alone, because the flag may by now belong to the new store's
    // fetch.
    if (generation != generation_ || !down_) return;
    fetching_ = false;
    if (failure) {
        fail(failure);
        return;
    }
    inventory_ = std::move(inventory);
    // The record that caused the refresh goes out before those that queued up behind it, which
    // keeps the period records in order.
    if (refreshFor_)
        deliver(StatisticsService::combine(*inventory_, *std::exchange(refreshFor_, std::nullopt)));
    pump();
}

void StatisticsRun::periodArrived(quint64 generation, const StatisticsData& period) {
    if (generation != generation_) return;
    waiting_.push_back(period);
    pump();
}

void StatisticsRun::pump() {
    // Everything is checked again each round, since delivering may lead the listener to cancel,
    // which clears the sink and the queue.
    while (down_ && !fetching_ && inventory_ && !waiting_.empty()) {
        if (!started_) {
            // The first record joins the first inventory with the query's latest result.
            const StatisticsData latest = waiting_.back();
            waiting_.clear();
            started_ = true;
            deliver(StatisticsService::combine(*inventory_, latest));
            continue;
        }
        const StatisticsData period = waiting_.front();
        waiting_.pop_front();
        const auto sinceFetch = StatisticsService::clock().difference(lastFetch_);
        // Whole minutes are compared: 1 min 59 s counts as 1 and uses the held inventory, 2 min
        // starts a fetch. The record is then parked in refreshFor_, and inventoryArrived resumes
        // the queue.
        if (std::chrono::duration_cast<std::chrono::minutes>(sinceFetch).count() >=
            kInventoryRefreshMinutes) {
            refreshFor_ = period;
            fetchInventory();
            return;
        }
        deliver(StatisticsService::combine(*inventory_, period));
    }
}

void StatisticsRun::deliver(const StatisticsData& record) {
    if (down_) down_->data(record);
}

// Ends the stream with the error.
void StatisticsRun::fail(const std::exception_ptr& error) {
    if (!down_) return;
    // The local copy keeps the sink usable for done() even if error() leads to stop, which resets
    // down_.
    const engine::SinkPtr<StatisticsData> down = down_;
    down->error(error);
    down->done();
}

void StatisticsRun::stop() {
    unbind();
    if (storeWatch_) std::exchange(storeWatch_, nullptr)->end();
    // With the sink gone, pump, deliver and fail do nothing if they are still called.
    down_.reset();
}
