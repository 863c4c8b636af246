#pragma once

#include <QString>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class RawStatement;

// A bare SQLite connection for the baselines: the C API with nothing of ours
// in between. Errors throw std::runtime_error.
class RawDatabase {
public:
    explicit RawDatabase(const QString& path);
    ~RawDatabase();
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const char* sql);
    sqlite3* handle() const { return db_; }
    [[noreturn]] void fail(const char* what) const;

private:
    sqlite3* db_ = nullptr;
};

// One prepared statement, finalized with its owner.
class RawStatement {
public:
    RawStatement(RawDatabase& database, const char* sql);
    ~RawStatement();
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    sqlite3_stmt* get() const { return statement_; }
    // True while a row is there.
    bool step();
    // Ready to run again; the bound values stay.
    void reset();

private:
    RawDatabase& database_;
    sqlite3_stmt* statement_ = nullptr;
};
