#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

class Statement;

// One SQLite connection with its prepared statements kept for reuse. The
// database and its journal files are for the owner only. Errors throw
// DatabaseError.
class SqliteConnection {
public:
    // Opens (or creates) the file; throws DatabaseError(unavailable) with the
    // reason when it cannot be opened or is not a database.
    explicit SqliteConnection(const QString& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void exec(const char* sql);
    // A statement made once per text and reset for each use.
    Statement& prepare(const std::string& sql);
    sqlite3* handle() const { return db_; }

    [[noreturn]] void fail(const char* what) const;

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<Statement>> statements_;
};

class Statement {
public:
    Statement(SqliteConnection& connection, sqlite3_stmt* statement)
        : connection_(connection), statement_(statement) {}
    ~Statement();

    Statement& reset();
    Statement& bind(int index, const QString& text);
    Statement& bind(int index, const QByteArray& blob);
    Statement& bind(int index, qint64 number);
    // True while a row is there.
    bool step();
    void run() {
        while (step()) {
        }
    }

    QString text(int column) const;
    QByteArray blob(int column) const;
    qint64 integer(int column) const;
    // The column as SQLite typed it: qlonglong, double, QString, QByteArray,
    // or an invalid QVariant for NULL.
    QVariant value(int column) const;

private:
    SqliteConnection& connection_;
    sqlite3_stmt* statement_;
};

// Commits at the end of its scope only when commit() was called; rolls back otherwise.
class Transaction {
public:
    explicit Transaction(SqliteConnection& connection);
    ~Transaction();
    void commit();

private:
    SqliteConnection& connection_;
    bool done_ = false;
};

}  // namespace backend
