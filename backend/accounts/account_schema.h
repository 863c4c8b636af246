#pragma once

namespace backend {

class SqliteConnection;

// Creates the account tables, or brings those of an older file up to date,
// on a freshly opened connection. Safe when another connection opens the same
// file at the same moment: the work runs in one write transaction and checks
// what is there only once it holds the lock.
void prepareAccountSchema(SqliteConnection& connection);

}  // namespace backend
