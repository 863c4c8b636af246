#pragma once

#include <QByteArray>
#include <string>

namespace backend {

// Where the SQL of the two stores differs in its words, not in its plan.
enum class SqlDialect { Sqlite, Postgres };

// The text of the n-th bound parameter, counted from 1.
inline std::string parameter(SqlDialect dialect, std::size_t number) {
    return (dialect == SqlDialect::Sqlite ? "?" : "$") + std::to_string(number);
}

// PostgreSQL's B-tree holds index rows of a third of a page at most: there a
// longer sort key is kept, and compared, by its first bytes, as a hosted
// document database compares long values by a prefix. SQLite keeps it whole.
inline constexpr qsizetype kPostgresKeyLimit = 1024;

// A sort key as the store's entries hold it.
inline QByteArray entryKey(SqlDialect dialect, const QByteArray& key) {
    return dialect == SqlDialect::Postgres && key.size() > kPostgresKeyLimit ? key.left(kPostgresKeyLimit)
                                                                             : key;
}

}  // namespace backend
