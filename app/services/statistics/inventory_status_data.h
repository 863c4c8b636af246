#pragma once

#include <QtGlobal>

#include "models/expiration_status.h"

// One slice of an expiry breakdown: how many items stand at one expiry level,
// and their share of the whole.
struct InventoryStatusData {
    ExpirationStatus status = ExpirationStatus::stable;
    double share = 0;  // count / total; 0 when the total is 0, so it draws no slice
    qint64 count = 0;

    static InventoryStatusData calculate(qint64 count, ExpirationStatus status, qint64 total);

    bool operator==(const InventoryStatusData& other) const {
        return status == other.status && share == other.share && count == other.count;
    }
};

inline size_t qHash(const InventoryStatusData& slice, size_t seed = 0) {
    return qHashMulti(seed, int(slice.status), slice.share, slice.count);
}
