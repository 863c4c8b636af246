#pragma once

#include <QString>

namespace backend {

class SqliteConnection;

// Slows down password guessing. After `freeFailures` failed sign-ins in a
// row for one address, every sign-in with it is refused with
// "too-many-requests" for a time that doubles with each further failure, up
// to `longestLock`. A success or a password reset starts the count again and
// failures are forgotten a day after the last one, so the owner is never
// locked out for good. Unknown addresses are counted alike, so the refusal
// tells nothing about whether an account exists. Rows are kept under a hash
// of the address's key, in the accounts database.
class SignInThrottle {
public:
    static constexpr int freeFailures = 5;
    static constexpr qint64 firstLock = 30;  // seconds
    static constexpr qint64 longestLock = 15 * 60;
    static constexpr qint64 memory = 24 * 3600;

    explicit SignInThrottle(SqliteConnection& connection) : connection_(connection) {}

    // Throws AccountError "too-many-requests" while the address is locked at `now`.
    void check(const QString& emailKey, qint64 now);
    void recordFailure(const QString& emailKey, qint64 now);
    void forget(const QString& emailKey);

    // How long the given number of failures in a row locks the address.
    static qint64 lockAfter(qint64 failures);

private:
    SqliteConnection& connection_;
};

}  // namespace backend
