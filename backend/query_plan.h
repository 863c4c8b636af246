#pragma once

#include <QList>
#include <QVariant>
#include <string>

#include "backend/composite_index_catalog.h"
#include "backend/sql_dialect.h"
#include "engine/database/query.h"

namespace backend {

// A query as one SQL statement over the store's tables (documents, the
// field and array entries, the composite entries), with the values bound to
// it in order: every value is a parameter, never part of the text. Both
// stores run the same plan.
struct QueryPlan {
    std::string sql;
    QList<QVariant> bindings;                        // QString or QByteArray or qint64
    const CompositeIndex* compositeIndex = nullptr;  // the one it runs on, if any
    // The pieces the statement is made of, for the aggregates built on them.
    std::string from;
    std::string where;
    std::string scanKey;  // the sort key column of the first order field
    std::string ownerId;  // the column of the id of each document found

    // Binds one more value and gives its parameter.
    std::string bind(const QVariant& value);
    // Binds a sort key as the store's entries hold it.
    std::string bindKey(const QByteArray& key) { return bind(entryKey(dialect, key)); }
    SqlDialect dialect = SqlDialect::Sqlite;
};

// The statement of a query, or of its count when `counting`. Throws
// DatabaseError(invalid-argument) for a query that cannot run.
QueryPlan planQuery(const engine::db::Query& query, bool counting, SqlDialect dialect,
                    CompositeIndexCatalog& composites);

}  // namespace backend
