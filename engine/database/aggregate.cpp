#include "engine/database/aggregate.h"

#include <algorithm>

namespace engine::db {

bool AggregateResult::operator==(const AggregateResult& other) const {
    return std::equal(rows.begin(), rows.end(), other.rows.begin(), other.rows.end(),
                      [](const QVariantList& a, const QVariantList& b) {
                          return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                                            [](const QVariant& x, const QVariant& y) {
                                                return x.typeId() == y.typeId() && x == y;
                                            });
                      });
}

}  // namespace engine::db
