#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "backend/accounts/identity_claims.h"

namespace backend {

class SqliteConnection;
class IdentityTokenSigner;

struct Account {
    QString uid;
    QString email;
    bool emailVerified = false;
    QStringList providers;
    qint64 created = 0;  // seconds since the epoch
};

// What a successful sign-up, sign-in or refresh hands to the client.
struct AccountSession {
    QString uid;
    QString idToken;
    QString refreshToken;
};

// E-mail/password accounts and their tokens, kept in <folder>/accounts.sqlite
// with the token key beside it. Passwords are kept only as argon2id hashes and
// refresh tokens only as hashes. Refusals throw AccountError; a failing
// database file throws DatabaseError.
class AccountStore {
public:
    // Seconds since the epoch; tests replace it to move time forward.
    using Clock = std::function<qint64()>;
    static constexpr qint64 identityTokenLifetime = 3600;
    static constexpr int minimumPasswordLength = 6;

    explicit AccountStore(const QString& folder, Clock clock = systemClock);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    AccountSession signUp(const QString& email, const QString& password);
    AccountSession signIn(const QString& email, const QString& password);
    IdentityClaims verifyToken(const QString& token, qint64 now) const;
    // A new identity token; the given refresh token is spent and a new one returned.
    AccountSession refresh(const QString& refreshToken);
    // Revokes the refresh token; an unknown one is already as good as revoked.
    void signOut(const QString& refreshToken);
    std::optional<Account> account(const QString& uid) const;

    static qint64 systemClock();

private:
    std::optional<Account> accountWhere(const std::string& sql, const QString& key) const;
    AccountSession startSession(const Account& account, const QString& provider);

    Clock clock_;
    std::unique_ptr<SqliteConnection> connection_;
    std::unique_ptr<IdentityTokenSigner> signer_;
};

}  // namespace backend
