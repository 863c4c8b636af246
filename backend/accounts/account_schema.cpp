#include "backend/accounts/account_schema.h"

#include <sqlite3.h>
#include <QDebug>
#include <QSet>
#include <QString>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "backend/accounts/email_key.h"
#include "backend/sqlite_connection.h"

namespace backend {

namespace {

// How long a connection waits for another one's write lock before giving up.
constexpr int busyTimeoutMs = 5000;

// Columns added after the first release; an older file gets them with these defaults.
struct AddedColumn {
    const char* name;
    const char* definition;
};
constexpr AddedColumn addedColumns[] = {
    {"display_name", "ALTER TABLE accounts ADD COLUMN display_name TEXT NOT NULL DEFAULT ''"},
    {"photo_url", "ALTER TABLE accounts ADD COLUMN photo_url TEXT NOT NULL DEFAULT ''"},
    {"phone_number", "ALTER TABLE accounts ADD COLUMN phone_number TEXT NOT NULL DEFAULT ''"},
    {"last_sign_in", "ALTER TABLE accounts ADD COLUMN last_sign_in INTEGER NOT NULL DEFAULT 0"},
    {"google_subject", "ALTER TABLE accounts ADD COLUMN google_subject TEXT"},
    // Identity tokens issued before this time (seconds) are refused: the account's sessions ended then.
    {"revoked_at", "ALTER TABLE accounts ADD COLUMN revoked_at INTEGER NOT NULL DEFAULT 0"},
};

QSet<QString> accountColumns(SqliteConnection& connection) {
    QSet<QString> names;
    Statement& columns = connection.prepare("SELECT name FROM pragma_table_info('accounts')");
    while (columns.step()) names.insert(columns.text(0));
    columns.reset();
    return names;
}

// Switching to WAL needs a moment of exclusive access; a connection opening
// the same new file at once can hold it, and SQLite may answer "busy" here
// without consulting the busy handler, so it is retried for the same time.
void useWriteAheadLog(SqliteConnection& connection) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
    while (sqlite3_exec(connection.handle(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) !=
           SQLITE_OK) {
        if ((sqlite3_errcode(connection.handle()) & 0xff) != SQLITE_BUSY ||
            std::chrono::steady_clock::now() > deadline)
            connection.fail("The accounts database cannot use its journal");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// What `PRAGMA user_version` says the rows already have: 1 once the e-mail
// keys are composed (NFC) before folding.
constexpr qint64 schemaVersion = 1;

// Files of earlier versions folded the case without composing the letters.
// An address whose composed key another account already holds keeps its old
// key rather than make the two accounts one; it is reported.
void composeEmailKeys(SqliteConnection& connection) {
    struct Row {
        QString uid, email, key;
    };
    std::vector<Row> rows;
    Statement& all = connection.prepare("SELECT uid, email, email_key FROM accounts");
    while (all.step()) rows.push_back({all.text(0), all.text(1), all.text(2)});
    all.reset();
    for (const Row& row : rows) {
        const QString key = emailKey(row.email);
        if (key == row.key) continue;
        Statement& holder = connection.prepare("SELECT uid FROM accounts WHERE email_key = ?").bind(1, key);
        const bool taken = holder.step();
        holder.reset();
        if (taken) {
            qWarning() << "Account" << row.uid
                       << "keeps its old e-mail key: another account holds its address";
            continue;
        }
        connection.prepare("UPDATE accounts SET email_key = ? WHERE uid = ?")
            .bind(1, key)
            .bind(2, row.uid)
            .run();
    }
}

qint64 userVersion(SqliteConnection& connection) {
    Statement& version = connection.prepare("PRAGMA user_version");
    const qint64 value = version.step() ? version.integer(0) : 0;
    version.reset();
    return value;
}

}  // namespace

void prepareAccountSchema(SqliteConnection& connection) {
    sqlite3_busy_timeout(connection.handle(), busyTimeoutMs);
    useWriteAheadLog(connection);
    connection.exec("PRAGMA synchronous=FULL");

    Transaction transaction(connection);
    // password_hash is empty for an account without the password provider.
    connection.exec(
        "CREATE TABLE IF NOT EXISTS accounts(uid TEXT PRIMARY KEY, email TEXT NOT NULL,"
        " email_key TEXT NOT NULL UNIQUE, email_verified INTEGER NOT NULL, providers TEXT NOT NULL,"
        " created INTEGER NOT NULL, password_hash TEXT NOT NULL)");
    const QSet<QString> present = accountColumns(connection);
    for (const AddedColumn& column : addedColumns)
        if (!present.contains(QLatin1String(column.name))) connection.exec(column.definition);
    connection.exec(
        "CREATE UNIQUE INDEX IF NOT EXISTS accounts_google_subject ON accounts(google_subject)"
        " WHERE google_subject IS NOT NULL");

    connection.exec(
        "CREATE TABLE IF NOT EXISTS refresh_tokens(token_hash BLOB PRIMARY KEY, uid TEXT NOT NULL,"
        " provider TEXT NOT NULL, created INTEGER NOT NULL)");
    connection.exec("CREATE INDEX IF NOT EXISTS refresh_tokens_uid ON refresh_tokens(uid)");

    // email is the address the code was mailed to: the account's for a
    // verification or reset, the new one for a change of address.
    connection.exec(
        "CREATE TABLE IF NOT EXISTS action_codes(code_hash BLOB PRIMARY KEY, kind TEXT NOT NULL,"
        " uid TEXT NOT NULL, email TEXT NOT NULL, expires INTEGER NOT NULL)");

    // Failed sign-ins in a row per address, under a hash of its key.
    connection.exec(
        "CREATE TABLE IF NOT EXISTS sign_in_failures(key_hash BLOB PRIMARY KEY, failures INTEGER NOT NULL,"
        " last_failure INTEGER NOT NULL)");

    if (userVersion(connection) < schemaVersion) {
        composeEmailKeys(connection);
        connection.exec(("PRAGMA user_version = " + std::to_string(schemaVersion)).c_str());
    }
    transaction.commit();
}

}  // namespace backend
