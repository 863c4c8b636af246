#pragma once

#include <QtGlobal>

#include "engine/date_time.h"

// One point of a sales trend: the requests created within one hour or one day.
struct SalesData {
    engine::DateTime date{};  // start of the hour or day, local time
    double sales = 0;         // sum of the requests' totals
    double cost = 0;          // sum of their costs
    double vat = 0;           // sum of their totals with VAT
    double profit = 0;        // sales - cost

    bool operator==(const SalesData& other) const {
        return date.microsecondsSinceEpoch() == other.date.microsecondsSinceEpoch() && sales == other.sales &&
               cost == other.cost && vat == other.vat && profit == other.profit;
    }
};

inline size_t qHash(const SalesData& point, size_t seed = 0) {
    return qHashMulti(seed, point.date.microsecondsSinceEpoch(), point.sales, point.cost, point.vat,
                      point.profit);
}
