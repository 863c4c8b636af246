/*
 * Builds statistics records, derives changed copies from them and compares one with another. A
 * record starts in empty(Fields), and copyWith copies it and lays the given changes over the copy.
 * The two lists are held through shared pointers to const, so copying a record copies pointers,
 * and equality and hash go by list identity instead of contents. The change methods each pick one
 * figure and leave the arithmetic and the case of no comparison to relativeChange.
 */
#include "services/statistics/statistics_data.h"

#include <cmath>

#include "extensions/num_extensions.h"

namespace {

using Change = StatisticsData::Change;

// The relative change from the previous figure to the current one, as
// "12.50 %" and 0.125; nothing when there is no previous figure or it is 0.
template <class Figure>
Change relativeChange(const StatisticsData& current, const std::optional<StatisticsData>& previous,
                      Figure figure) {
    // No previous record gives the same result as a previous figure of 0: an empty text and 0.
    if (!previous) return {QString(), 0.0};
    const double now = double(figure(current));
    const double before = double(figure(*previous));
    // For 90 after 80 this is 10 / 80 = 0.125. A previous 0 gives NaN (0 after 0) or infinity (5
    // after 0), and the check below catches both.
    const double ratio = (now - before) / before;
    if (!std::isfinite(ratio)) return {QString(), 0.0};
    return {NumExtensions::format(ratio * 100) + QStringLiteral(" %"), ratio};
}

template <class T>
std::shared_ptr<const QList<T>> sharedList(QList<T> list) {
    // Each call makes a new list object, so records given separately built lists compare unequal
    // even when the contents match.
    return std::make_shared<const QList<T>>(std::move(list));
}

// T can itself be an optional, as for the turnover rate: an unset outer optional keeps the rate,
// while a set one holding nothing clears it.
template <class T>
void takeChange(T& field, const std::optional<T>& change) {
    if (change) field = *change;
}

// Chosen for the list fields, where the field holds a shared pointer and the change a plain list,
// so the template above cannot deduce one T for both.
template <class T>
void takeChange(std::shared_ptr<const QList<T>>& list, const std::optional<QList<T>>& change) {
    if (change) list = sharedList(*change);
}

}  // namespace

// Takes the fields by value so that the lists can be moved out of them. turnoverRate_ is not among
// them and keeps its member default of 0.
StatisticsData StatisticsData::empty(Fields fields) {
    StatisticsData record;
    record.totalSales_ = fields.totalSales;
    record.totalCost_ = fields.totalCost;
    record.vatTotal_ = fields.vatTotal;
    record.netProfit_ = fields.netProfit;
    record.clientsCount_ = fields.clientsCount;
    record.stockValue_ = fields.stockValue;
    record.expiringProductsCount_ = fields.expiringProductsCount;
    record.expiredProductsCount_ = fields.expiredProductsCount;
    record.expiringRequestsCount_ = fields.expiringRequestsCount;
    record.expiredRequestsCount_ = fields.expiredRequestsCount;
    record.allValidRequestsCount_ = fields.allValidRequestsCount;
    record.productsCount_ = fields.productsCount;
    record.totalOrders_ = fields.totalOrders;
    record.activeOrders_ = fields.activeOrders;
    record.cancelledOrders_ = fields.cancelledOrders;
    record.avgDeliveryTime_ = fields.avgDeliveryTime;
    // Both pointers must be set even for empty lists: a default-made record holds null here, and
    // salesTrend() and inventoryStatus() dereference without checking.
    record.salesTrend_ = sharedList(std::move(fields.salesTrend));
    record.inventoryStatus_ = sharedList(std::move(fields.inventoryStatus));
    record.recentActivity_ = std::move(fields.recentActivity);
    return record;
}

// Makes new empty lists at each call, so two records from separate calls are not equal to each
// other; keep one and copy it where equality matters.
StatisticsData StatisticsData::empty() {
    return empty(Fields{});
}

StatisticsData StatisticsData::copyWith(const Changes& changes) const {
    // Shares both lists with this record; a list is replaced below only when the change gives one,
    // and this record keeps its own.
    StatisticsData copy = *this;
    takeChange(copy.totalSales_, changes.totalSales);
    takeChange(copy.totalCost_, changes.totalCost);
    takeChange(copy.vatTotal_, changes.vatTotal);
    takeChange(copy.netProfit_, changes.netProfit);
    takeChange(copy.clientsCount_, changes.clientsCount);
    takeChange(copy.stockValue_, changes.stockValue);
    takeChange(copy.expiringProductsCount_, changes.expiringProductsCount);
    takeChange(copy.expiredProductsCount_, changes.expiredProductsCount);
    takeChange(copy.expiringRequestsCount_, changes.expiringRequestsCount);
    takeChange(copy.expiredRequestsCount_, changes.expiredRequestsCount);
    takeChange(copy.allValidRequestsCount_, changes.allValidRequestsCount);
    takeChange(copy.productsCount_, changes.productsCount);
    takeChange(copy.totalOrders_, changes.totalOrders);
    takeChange(copy.activeOrders_, changes.activeOrders);
    takeChange(copy.cancelledOrders_, changes.cancelledOrders);
    takeChange(copy.avgDeliveryTime_, changes.avgDeliveryTime);
    takeChange(copy.turnoverRate_, changes.turnoverRate);
    takeChange(copy.salesTrend_, changes.salesTrend);
    takeChange(copy.inventoryStatus_, changes.inventoryStatus);
    takeChange(copy.recentActivity_, changes.recentActivity);
    return copy;
}

Change StatisticsData::salesChange(const std::optional<StatisticsData>& previous) const {
    return relativeChange(*this, previous, [](const StatisticsData& r) { return r.totalSales(); });
}

Change StatisticsData::netProfitChange(const std::optional<StatisticsData>& previous) const {
    return relativeChange(*this, previous, [](const StatisticsData& r) { return r.netProfit(); });
}

// Counts become doubles before the division, so 5 clients after 4 give 0.25 and not an integer 0.
Change StatisticsData::clientsChange(const std::optional<StatisticsData>& previous) const {
    return relativeChange(*this, previous, [](const StatisticsData& r) { return r.clientsCount(); });
}

Change StatisticsData::stockChange(const std::optional<StatisticsData>& previous) const {
    return relativeChange(*this, previous, [](const StatisticsData& r) { return r.stockValue(); });
}

Change StatisticsData::totalOrdersChange(const std::optional<StatisticsData>& previous) const {
    return relativeChange(*this, previous, [](const StatisticsData& r) { return r.totalOrders(); });
}

Change StatisticsData::activeOrdersChange(const std::optional<StatisticsData>& previous) const {
    return relativeChange(*this, previous, [](const StatisticsData& r) { return r.activeOrders(); });
}

// Counts like any other figure: 3 refused after 4 give -0.25, so a negative value here means fewer
// refusals.
Change StatisticsData::cancelledOrdersChange(const std::optional<StatisticsData>& previous) const {
    return relativeChange(*this, previous, [](const StatisticsData& r) { return r.cancelledOrders(); });
}

Change StatisticsData::avgDeliveryTimeChange(const std::optional<StatisticsData>& previous) const {
    return relativeChange(*this, previous, [](const StatisticsData& r) {
        // The cast drops the seconds: 119 s counts as 1 minute. A previous mean under a minute
        // becomes 0, which leaves nothing to compare with.
        return std::chrono::duration_cast<std::chrono::minutes>(r.avgDeliveryTime()).count();
    });
}

// Figures are compared exactly, without a tolerance. The list members are shared pointers, so ==
// compares addresses; a missing turnover rate equals another missing one but not a rate of 0.
bool StatisticsData::operator==(const StatisticsData& other) const {
    return totalSales_ == other.totalSales_ && totalCost_ == other.totalCost_ &&
           vatTotal_ == other.vatTotal_ && netProfit_ == other.netProfit_ &&
           clientsCount_ == other.clientsCount_ && stockValue_ == other.stockValue_ &&
           expiringProductsCount_ == other.expiringProductsCount_ &&
           expiredProductsCount_ == other.expiredProductsCount_ &&
           expiringRequestsCount_ == other.expiringRequestsCount_ &&
           expiredRequestsCount_ == other.expiredRequestsCount_ &&
           allValidRequestsCount_ == other.allValidRequestsCount_ && productsCount_ == other.productsCount_ &&
           totalOrders_ == other.totalOrders_ && activeOrders_ == other.activeOrders_ &&
           cancelledOrders_ == other.cancelledOrders_ && avgDeliveryTime_ == other.avgDeliveryTime_ &&
           turnoverRate_ == other.turnoverRate_ && salesTrend_ == other.salesTrend_ &&
           inventoryStatus_ == other.inventoryStatus_ && recentActivity_ == other.recentActivity_;
}

// Must follow operator==: the lists enter by address, as they are compared, because hashing their
// contents would be extra work that equality does not look at. Such a hash holds within one run
// only and is not fit for storing.
size_t StatisticsData::hashCode(size_t seed) const {
    const size_t figures = qHashMulti(seed, totalSales_, totalCost_, vatTotal_, netProfit_, clientsCount_,
                                      stockValue_, expiringProductsCount_, expiredProductsCount_,
                                      expiringRequestsCount_, expiredRequestsCount_, allValidRequestsCount_,
                                      productsCount_, totalOrders_, activeOrders_, cancelledOrders_);
    return qHashMulti(figures, qint64(avgDeliveryTime_.count()), turnoverRate_.value_or(-1.0),
                      turnoverRate_.has_value(), salesTrend_.get(), inventoryStatus_.get(),
                      recentActivity_.storeId, recentActivity_.range.start.microsecondsSinceEpoch(),
                      recentActivity_.range.end.microsecondsSinceEpoch());
}
