/*
 * Wraps a connection and its prepared statements, turning SQLite error codes into exceptions. The
 * message comes from the connection's latest error, so fail() must run before another call on it.
 */
#include "bench/raw_database.h"

#include <sqlite3.h>

#include <stdexcept>

RawDatabase::RawDatabase(const QString& path) {
    if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK) fail("open");
}

RawDatabase::~RawDatabase() {
    sqlite3_close(db_);
}

void RawDatabase::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
}

void RawDatabase::fail(const char* what) const {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db_));
}

RawStatement::RawStatement(RawDatabase& database, const char* sql) : database_(database) {
    if (sqlite3_prepare_v2(database.handle(), sql, -1, &statement_, nullptr) != SQLITE_OK) database.fail(sql);
}

RawStatement::~RawStatement() {
    sqlite3_finalize(statement_);
}

// A finished statement and one that returns no rows, such as an INSERT, both give false; other
// results throw.
bool RawStatement::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) database_.fail("step");
    return false;
}

void RawStatement::reset() {
    sqlite3_reset(statement_);
}
