#pragma once

#include <string>

namespace backend {

// Where the SQL of the two stores differs in its words, not in its plan.
enum class SqlDialect { Sqlite, Postgres };

// The text of the n-th bound parameter, counted from 1.
inline std::string parameter(SqlDialect dialect, std::size_t number) {
    return (dialect == SqlDialect::Sqlite ? "?" : "$") + std::to_string(number);
}

}  // namespace backend
