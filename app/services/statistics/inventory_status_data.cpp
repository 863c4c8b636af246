/*
 * Divides as doubles, so a zero total gives NaN or infinity, which becomes a share of 0.
 */
#include "services/statistics/inventory_status_data.h"

#include <cmath>

InventoryStatusData InventoryStatusData::calculate(qint64 count, ExpirationStatus status, qint64 total) {
    const double share = double(count) / double(total);
    return {.status = status, .share = std::isfinite(share) ? share : 0.0, .count = count};
}
