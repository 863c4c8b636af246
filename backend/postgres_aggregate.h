#pragma once

#include <string>

#include "backend/query_plan.h"
#include "engine/database/aggregate.h"

namespace backend {

class PostgresResult;

// How an aggregate becomes one statement on PostgreSQL, which has no
// functions of ours to read stored documents: each figure adds up the typed
// columns of the documents' field entries, over the documents the plan of
// aggregatedQuery() finds. Binds its own values to the plan.
std::string postgresAggregateSelect(const engine::db::AggregateQuery& aggregate, QueryPlan& plan);

// Reads the statement's rows into one row per bucket, as the embedded store
// gives them: buckets nothing fell into get the figures of nothing.
engine::db::AggregateResult readPostgresAggregate(const PostgresResult& rows,
                                                  const engine::db::AggregateQuery& aggregate);

}  // namespace backend
