/*
 * Counts failed sign-ins per hashed e-mail key in one table and turns the count into a waiting
 * time. check only reads the row and throws while the wait lasts; the count grows through
 * recordFailure alone, and forget drops it at once.
 */
#include "backend/accounts/sign_in_throttle.h"

#include <algorithm>

#include "backend/accounts/account_error.h"
#include "backend/accounts/secret_hash.h"
#include "backend/sqlite_connection.h"

namespace backend {

qint64 SignInThrottle::lockAfter(qint64 failures) {
    if (failures < freeFailures) return 0;
    qint64 lock = firstLock;
    // Stopping at the cap keeps a huge count from overflowing the doubling. Five failures give 30
    // seconds, six give 60, and ten reach 960, which the min below cuts to 900.
    for (qint64 extra = failures - freeFailures; extra > 0 && lock < longestLock; --extra) lock *= 2;
    return std::min(lock, longestLock);
}

void SignInThrottle::check(const QString& emailKey, qint64 now) {
    Statement& row =
        connection_.prepare("SELECT failures, last_failure FROM sign_in_failures WHERE key_hash = ?")
            .bind(1, secretHash(emailKey));
    const bool found = row.step();
    const qint64 failures = found ? row.integer(0) : 0;
    const qint64 lastFailure = found ? row.integer(1) : 0;
    row.reset();
    // Outdated rows are pruned only in recordFailure, so one may still be read here and its age
    // has to be tested.
    if (now - lastFailure <= memory && now < lastFailure + lockAfter(failures))
        throw AccountError(
            QStringLiteral("too-many-requests"),
            QStringLiteral("Too many unsuccessful sign-in attempts. Please wait a moment and try again."));
}

void SignInThrottle::recordFailure(const QString& emailKey, qint64 now) {
    Transaction transaction(connection_);
    // Pruning comes first, so a key that last failed over a day ago restarts at 1 instead of
    // adding to its old count.
    connection_.prepare("DELETE FROM sign_in_failures WHERE last_failure < ?").bind(1, now - memory).run();
    connection_
        .prepare(
            "INSERT INTO sign_in_failures(key_hash, failures, last_failure) VALUES(?1, 1, ?2)"
            " ON CONFLICT(key_hash) DO UPDATE SET failures = failures + 1, last_failure = ?2")
        .bind(1, secretHash(emailKey))
        .bind(2, now)
        .run();
    transaction.commit();
}

void SignInThrottle::forget(const QString& emailKey) {
    connection_.prepare("DELETE FROM sign_in_failures WHERE key_hash = ?")
        .bind(1, secretHash(emailKey))
        .run();
}

}  // namespace backend
