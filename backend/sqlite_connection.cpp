#include "backend/sqlite_connection.h"

#include <sqlite3.h>
#include <QFileInfo>

#include "backend/owner_only.h"
#include "engine/database/database_error.h"

namespace backend {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

namespace {

// Every database of the back end is for the owner only. SQLite gives its
// -wal, -shm and journal files the mode of the database file, so the file is
// made owner-only before SQLite opens it; those an older version left open
// to others are narrowed too.
void keepToOwner(const QString& path) {
    const auto refuse = [&path] {
        throw DatabaseError(ErrorCode::Unavailable,
                            QStringLiteral("Cannot make the database %1 private to its owner").arg(path));
    };
    if (!makeOwnerOnlyFile(path)) {
        // A path that is no file, or in a missing folder: SQLite tells why it cannot open it.
        if (QFileInfo(path).isFile()) refuse();
        return;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (!narrowToOwner(path + QLatin1String(suffix))) refuse();
}

// A fault of the file underneath (read-only, full disk, failed I/O, damage)
// leaves the store unavailable until someone mends it; a busy or locked file
// only aborts this try.
ErrorCode kindOf(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ErrorCode::Aborted;
        case SQLITE_READONLY:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return ErrorCode::Unavailable;
        default:
            return ErrorCode::Internal;
    }
}

}  // namespace

SqliteConnection::SqliteConnection(const QString& path) {
    keepToOwner(path);
    const int opened =
        sqlite3_open_v2(path.toUtf8().constData(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        const QString reason = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(ErrorCode::Unavailable,
                            QStringLiteral("Cannot open the database %1: %2").arg(path, reason));
    }
    sqlite3_extended_result_codes(db_, 1);
    // Should another connection hold the file, a writer waits for its commit
    // instead of failing at once.
    sqlite3_busy_timeout(db_, 5000);
}

SqliteConnection::~SqliteConnection() {
    statements_.clear();
    sqlite3_close(db_);
}

void SqliteConnection::fail(const char* what) const {
    throw DatabaseError(
        kindOf(sqlite3_errcode(db_)),
        QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db_))));
}

void SqliteConnection::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("SQL failed");
}

Statement& SqliteConnection::prepare(const std::string& sql) {
    auto& slot = statements_[sql];
    if (!slot) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK) {
            statements_.erase(sql);
            fail("SQL cannot be prepared");
        }
        slot = std::make_unique<Statement>(*this, statement);
    }
    return slot->reset();
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement& Statement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    return *this;
}

Statement& Statement::bind(int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    if (sqlite3_bind_text(statement_, index, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        connection_.fail("Binding failed");
    return *this;
}

Statement& Statement::bind(int index, const QByteArray& blob) {
    if (sqlite3_bind_blob(statement_, index, blob.constData(), static_cast<int>(blob.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        connection_.fail("Binding failed");
    return *this;
}

Statement& Statement::bind(int index, qint64 number) {
    if (sqlite3_bind_int64(statement_, index, number) != SQLITE_OK) connection_.fail("Binding failed");
    return *this;
}

bool Statement::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    connection_.fail("SQL step failed");
}

QString Statement::text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement_, column));
}

QByteArray Statement::blob(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return QByteArray(bytes, sqlite3_column_bytes(statement_, column));
}

qint64 Statement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

QVariant Statement::value(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(statement_, column)));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement_, column);
        case SQLITE_TEXT:
            return text(column);
        case SQLITE_BLOB:
            return blob(column);
        default:
            return {};
    }
}

Transaction::Transaction(SqliteConnection& connection) : connection_(connection) {
    connection_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!done_) sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    connection_.exec("COMMIT");
    done_ = true;
}

}  // namespace backend
