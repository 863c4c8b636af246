#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/database/database_error.h"

struct pg_conn;
struct pg_result;

namespace backend {

// A statement PostgreSQL refused, or a connection it lost. The code tells the
// caller what to do: Aborted for a race another try can win (serialization
// failure, deadlock, a unique key another transaction took first);
// Unavailable for a server that is gone, out of resources or damaged;
// Internal for everything else, which a retry cannot mend. sqlState() keeps
// PostgreSQL's own five characters for callers that must tell races apart;
// it is empty when libpq itself failed, as on a lost connection.
class PostgresError : public engine::db::DatabaseError {
public:
    PostgresError(engine::db::ErrorCode code, const QString& sqlState, const QString& message);
    QString sqlState() const { return sqlState_; }

private:
    QString sqlState_;
};

// The rows of one statement, read in PostgreSQL's binary form. Reading a
// column as a type it does not hold throws DatabaseError(Internal).
class PostgresResult {
public:
    explicit PostgresResult(pg_result* result) : result_(result) {}
    ~PostgresResult();
    PostgresResult(PostgresResult&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
    PostgresResult& operator=(PostgresResult&& other) noexcept;

    int rows() const;
    bool isNull(int row, int column) const;
    // text, varchar, char and name columns.
    QString text(int row, int column) const;
    // bytea columns.
    QByteArray bytes(int row, int column) const;
    // int2, int4 and int8 columns, and numeric ones holding a whole number
    // that fits (sum() of bigint is numeric).
    qint64 integer(int row, int column) const;
    // float4, float8 and numeric columns.
    double real(int row, int column) const;
    // The value as its column is typed: bool, qlonglong for the integers,
    // double for the floats, QString, QByteArray, or an invalid QVariant for
    // NULL. A numeric of scale 0 is a qlonglong when it fits, any other
    // numeric a double.
    QVariant value(int row, int column) const;

private:
    const char* field(int row, int column, std::initializer_list<unsigned> types, const char* wanted) const;

    pg_result* result_;
};

struct PostgresNotification {
    QString channel;
    QString payload;
    int senderPid = 0;
};

// One PostgreSQL connection, speaking UTF-8, with its prepared statements kept
// for reuse. Values travel only as bound parameters, in binary.
class PostgresConnection {
public:
    // Connects with a libpq connection string ("host=... dbname=..."). A
    // failure throws DatabaseError(Unavailable) with libpq's reason; the
    // password never appears in it.
    explicit PostgresConnection(const QString& conninfo);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Runs one statement with its parameters as $1..$n: QString as text,
    // QByteArray as bytea, integers as int8, double as float8, bool as bool,
    // an invalid QVariant as NULL. Each text is prepared once per set of
    // parameter types. Throws PostgresError.
    PostgresResult exec(const std::string& sql, const QList<QVariant>& params = {});
    // Runs statements that take no values, such as a schema. Throws PostgresError.
    void execScript(const char* sql);

    // Notifications of the channel reach takeNotifications() from now on.
    void listen(const QString& channel);
    // Readable when notifications may have arrived.
    int socket() const;
    // The notifications received so far, oldest first, without waiting.
    std::vector<PostgresNotification> takeNotifications();

private:
    friend class PostgresTransaction;
    [[noreturn]] void fail(pg_result* result) const;
    PostgresResult check(pg_result* result) const;
    const std::string& prepared(const std::string& sql, const std::vector<unsigned>& types);

    pg_conn* connection_ = nullptr;
    // Statement names by text and parameter types.
    std::map<std::pair<std::string, std::vector<unsigned>>, std::string> statements_;
};

enum class Isolation { Serializable, RepeatableRead, ReadCommitted };

// Commits at the end of its scope only when commit() was called; rolls back
// otherwise.
class PostgresTransaction {
public:
    explicit PostgresTransaction(PostgresConnection& connection,
                                 Isolation isolation = Isolation::Serializable);
    ~PostgresTransaction();
    PostgresTransaction(const PostgresTransaction&) = delete;
    PostgresTransaction& operator=(const PostgresTransaction&) = delete;
    // Throws PostgresError when PostgreSQL refuses the commit, as it does
    // for a serialization failure, or rolled the transaction back instead
    // because a statement of it failed.
    void commit();

private:
    PostgresConnection& connection_;
    bool done_ = false;
};

}  // namespace backend
