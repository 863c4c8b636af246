#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "services/statistics/inventory_status_data.h"
#include "services/statistics/recent_activity.h"
#include "services/statistics/sales_data.h"

// The figures of one store for one period. "Period" figures come from the
// requests created within the period's date range; "inventory" figures
// describe the whole store when they were fetched. A record never changes
// after it is made: a changed figure gives a new record.
class StatisticsData {
public:
    using Duration = std::chrono::microseconds;
    // (change text, change value): ("25 %", 0.25); ("", 0) when there is nothing to compare with.
    using Change = std::pair<QString, double>;

    // Every figure of a record but the turnover rate; what is not given is 0,
    // an empty list or the zero duration.
    struct Fields {
        double totalSales = 0;
        double totalCost = 0;
        double vatTotal = 0;
        double netProfit = 0;
        qint64 clientsCount = 0;
        double stockValue = 0;
        qint64 expiringProductsCount = 0;
        qint64 expiredProductsCount = 0;
        qint64 expiringRequestsCount = 0;
        qint64 expiredRequestsCount = 0;
        qint64 allValidRequestsCount = 0;
        qint64 productsCount = 0;
        qint64 totalOrders = 0;
        qint64 activeOrders = 0;
        qint64 cancelledOrders = 0;
        Duration avgDeliveryTime{0};
        QList<SalesData> salesTrend{};
        QList<InventoryStatusData> inventoryStatus{};
        RecentActivity recentActivity{};
    };

    // The figures a copy replaces; what is not given is kept (lists as the same list).
    struct Changes {
        std::optional<double> totalSales{};
        std::optional<double> totalCost{};
        std::optional<double> vatTotal{};
        std::optional<double> netProfit{};
        std::optional<qint64> clientsCount{};
        std::optional<double> stockValue{};
        std::optional<qint64> expiringProductsCount{};
        std::optional<qint64> expiredProductsCount{};
        std::optional<qint64> expiringRequestsCount{};
        std::optional<qint64> expiredRequestsCount{};
        std::optional<qint64> allValidRequestsCount{};
        std::optional<qint64> productsCount{};
        std::optional<qint64> totalOrders{};
        std::optional<qint64> activeOrders{};
        std::optional<qint64> cancelledOrders{};
        std::optional<Duration> avgDeliveryTime{};
        // Outer optional: whether the rate changes; inner: the rate, or none.
        std::optional<std::optional<double>> turnoverRate{};
        std::optional<QList<SalesData>> salesTrend{};
        std::optional<QList<InventoryStatusData>> inventoryStatus{};
        std::optional<RecentActivity> recentActivity{};
    };

    // The only way to make a record; its turnover rate is 0. `empty()` is what
    // the pages show while no record is available.
    static StatisticsData empty(Fields fields);
    static StatisticsData empty();
    StatisticsData copyWith(const Changes& changes) const;

    double totalSales() const { return totalSales_; }
    double totalCost() const { return totalCost_; }
    double vatTotal() const { return vatTotal_; }
    double netProfit() const { return netProfit_; }
    qint64 clientsCount() const { return clientsCount_; }
    double stockValue() const { return stockValue_; }
    // Products expiring after today 00:00 and at most 30 days after it.
    qint64 expiringProductsCount() const { return expiringProductsCount_; }
    // Products expired at or before today 00:00.
    qint64 expiredProductsCount() const { return expiredProductsCount_; }
    // The same two windows for valid requests.
    qint64 expiringRequestsCount() const { return expiringRequestsCount_; }
    qint64 expiredRequestsCount() const { return expiredRequestsCount_; }
    // Done requests not yet renewed.
    qint64 allValidRequestsCount() const { return allValidRequestsCount_; }
    qint64 productsCount() const { return productsCount_; }
    qint64 totalOrders() const { return totalOrders_; }
    // Pending, preparing or delivering.
    qint64 activeOrders() const { return activeOrders_; }
    // Refused.
    qint64 cancelledOrders() const { return cancelledOrders_; }
    // Mean time from creation to done over the done requests; zero when none is done.
    Duration avgDeliveryTime() const { return avgDeliveryTime_; }
    // Yearly inventory turnover from the period's cost and the stock value;
    // none when the store has no stock value to compare with, since any
    // figure shown then would be made up.
    std::optional<double> turnoverRate() const { return turnoverRate_; }
    // One point per hour or per day of the range, oldest first.
    const QList<SalesData>& salesTrend() const { return *salesTrend_; }
    // Products by expiry level: expired, warning (expiring), stable.
    const QList<InventoryStatusData>& inventoryStatus() const { return *inventoryStatus_; }
    // The period's requests, newest first, to be read a page at a time.
    const RecentActivity& recentActivity() const { return recentActivity_; }

    // The change of each figure against the previous period's record.
    Change salesChange(const std::optional<StatisticsData>& previous) const;
    Change netProfitChange(const std::optional<StatisticsData>& previous) const;
    Change clientsChange(const std::optional<StatisticsData>& previous) const;
    Change stockChange(const std::optional<StatisticsData>& previous) const;
    Change totalOrdersChange(const std::optional<StatisticsData>& previous) const;
    Change activeOrdersChange(const std::optional<StatisticsData>& previous) const;
    Change cancelledOrdersChange(const std::optional<StatisticsData>& previous) const;
    // Compared in whole minutes.
    Change avgDeliveryTimeChange(const std::optional<StatisticsData>& previous) const;

    // Equal when every figure and the activity's source are equal and the
    // two lists are the same list objects (a copy keeps the lists it does
    // not replace).
    bool operator==(const StatisticsData& other) const;
    size_t hashCode(size_t seed = 0) const;

private:
    friend class StatisticsService;  // lays an inventory's breakdown over a period record as it is
    StatisticsData() = default;

    double totalSales_ = 0;
    double totalCost_ = 0;
    double vatTotal_ = 0;
    double netProfit_ = 0;
    qint64 clientsCount_ = 0;
    double stockValue_ = 0;
    qint64 expiringProductsCount_ = 0;
    qint64 expiredProductsCount_ = 0;
    qint64 expiringRequestsCount_ = 0;
    qint64 expiredRequestsCount_ = 0;
    qint64 allValidRequestsCount_ = 0;
    qint64 productsCount_ = 0;
    qint64 totalOrders_ = 0;
    qint64 activeOrders_ = 0;
    qint64 cancelledOrders_ = 0;
    Duration avgDeliveryTime_{0};
    std::optional<double> turnoverRate_ = 0.0;
    std::shared_ptr<const QList<SalesData>> salesTrend_;
    std::shared_ptr<const QList<InventoryStatusData>> inventoryStatus_;
    RecentActivity recentActivity_;
};

inline size_t qHash(const StatisticsData& record, size_t seed = 0) {
    return record.hashCode(seed);
}
