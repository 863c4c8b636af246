#pragma once

#include <QVariant>
#include <functional>
#include <string>

#include "engine/database/aggregate.h"

namespace backend {

class Statement;

// How an aggregate becomes one SQL statement over the store's tables.

// The query whose plan finds the aggregated documents: the aggregate's
// filters, without order or limit; grouped by buckets, ordered by the bucket
// field and kept within the buckets, so the field's index drives the scan.
// Throws DatabaseError(invalid-argument) for an aggregate that cannot run.
engine::db::Query aggregatedQuery(const engine::db::AggregateQuery& aggregate);

// The SELECT over the plan's FROM and WHERE. `bucketKey` is the column of
// the bucket field's sort key (the plan's scan column); `bind` binds a value
// and gives its parameter.
std::string aggregateSelect(const engine::db::AggregateQuery& aggregate, const std::string& from,
                            const std::string& where, const std::string& bucketKey,
                            const std::function<std::string(const QVariant&)>& bind);

// Reads the statement's rows into one row per bucket; buckets nothing fell
// into get the figures of nothing.
engine::db::AggregateResult readAggregate(Statement& statement, const engine::db::AggregateQuery& aggregate);

}  // namespace backend
