#include "backend/accounts/account_store.h"

#include <sodium.h>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>

#include "backend/accounts/account_error.h"
#include "backend/accounts/base64_url.h"
#include "backend/accounts/identity_token_signer.h"
#include "backend/sqlite_connection.h"

Q_LOGGING_CATEGORY(accountsLog, "tavok.backend.accounts")

namespace backend {

namespace {

const QString passwordProvider = QStringLiteral("password");

// Case folding, not just lower-casing, so "STRASSE@x.dz" and "straße@x.dz" collide as users expect.
QString emailKey(const QString& email) {
    return email.trimmed().toCaseFolded();
}

bool isValidEmail(const QString& email) {
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s]+@[^@\s.]+(\.[^@\s.]+)+$)"));
    return pattern.match(email).hasMatch();
}

QString randomUid() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString uid;
    for (int i = 0; i < 28; ++i) uid += QLatin1Char(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
    return uid;
}

QString hashPassword(const QString& password) {
    QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const int result =
        crypto_pwhash_str(hash, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(utf8.data(), utf8.size());
    if (result != 0)
        throw AccountError(QStringLiteral("internal-error"),
                           QStringLiteral("The password could not be hashed (out of memory)."));
    return QString::fromLatin1(hash);
}

bool passwordMatches(const QString& storedHash, const QString& password) {
    if (storedHash.isEmpty()) return false;
    QByteArray utf8 = password.toUtf8();
    const bool matches =
        crypto_pwhash_str_verify(storedHash.toLatin1().constData(), utf8.constData(), utf8.size()) == 0;
    sodium_memzero(utf8.data(), utf8.size());
    return matches;
}

QByteArray refreshTokenHash(const QString& token) {
    const QByteArray bytes = token.toLatin1();
    QByteArray hash(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), hash.size(),
                       reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), nullptr, 0);
    return hash;
}

QString newRefreshToken() {
    QByteArray bytes(32, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    return QString::fromLatin1(base64Url::encode(bytes));
}

AccountError userNotFound() {
    return AccountError(QStringLiteral("user-not-found"),
                        QStringLiteral("There is no account with this e-mail."));
}

}  // namespace

AccountStore::AccountStore(const QString& folder, Clock clock) : clock_(std::move(clock)) {
    if (sodium_init() < 0)
        throw AccountError(QStringLiteral("internal-error"), QStringLiteral("libsodium cannot start."));
    if (!QDir().mkpath(folder))
        throw AccountError(QStringLiteral("internal-error"),
                           QStringLiteral("The accounts folder %1 cannot be created.").arg(folder));
    signer_ = std::make_unique<IdentityTokenSigner>(QDir(folder).filePath(QStringLiteral("token_key")));
    connection_ =
        std::make_unique<SqliteConnection>(QDir(folder).filePath(QStringLiteral("accounts.sqlite")));
    connection_->exec("PRAGMA journal_mode=WAL");
    connection_->exec("PRAGMA synchronous=FULL");
    connection_->exec(
        "CREATE TABLE IF NOT EXISTS accounts(uid TEXT PRIMARY KEY, email TEXT NOT NULL,"
        " email_key TEXT NOT NULL UNIQUE, email_verified INTEGER NOT NULL, providers TEXT NOT NULL,"
        " created INTEGER NOT NULL, password_hash TEXT NOT NULL)");
    connection_->exec(
        "CREATE TABLE IF NOT EXISTS refresh_tokens(token_hash BLOB PRIMARY KEY, uid TEXT NOT NULL,"
        " provider TEXT NOT NULL, created INTEGER NOT NULL)");
}

AccountStore::~AccountStore() = default;

qint64 AccountStore::systemClock() {
    return QDateTime::currentSecsSinceEpoch();
}

AccountSession AccountStore::signUp(const QString& email, const QString& password) {
    const QString trimmed = email.trimmed();
    if (!isValidEmail(trimmed))
        throw AccountError(QStringLiteral("invalid-email"),
                           QStringLiteral("The e-mail address is not valid."));
    if (password.toUcs4().size() < minimumPasswordLength)
        throw AccountError(
            QStringLiteral("weak-password"),
            QStringLiteral("The password must have at least %1 characters.").arg(minimumPasswordLength));
    // Hashing is slow on purpose; it runs before the write lock is taken.
    const QString hash = hashPassword(password);

    Transaction transaction(*connection_);
    if (accountWhere(
            "SELECT uid, email, email_verified, providers, created FROM accounts WHERE email_key = ?",
            emailKey(trimmed)))
        throw AccountError(QStringLiteral("email-already-in-use"),
                           QStringLiteral("An account already uses this e-mail."));
    const Account account{randomUid(), trimmed, false, {passwordProvider}, clock_()};
    connection_
        ->prepare(
            "INSERT INTO accounts(uid, email, email_key, email_verified, providers, created, password_hash)"
            " VALUES(?, ?, ?, 0, ?, ?, ?)")
        .bind(1, account.uid)
        .bind(2, account.email)
        .bind(3, emailKey(trimmed))
        .bind(
            4,
            QString::fromUtf8(
                QJsonDocument(QJsonArray::fromStringList(account.providers)).toJson(QJsonDocument::Compact)))
        .bind(5, account.created)
        .bind(6, hash)
        .run();
    AccountSession session = startSession(account, passwordProvider);
    transaction.commit();
    qCInfo(accountsLog) << "Account created:" << account.uid;
    return session;
}

AccountSession AccountStore::signIn(const QString& email, const QString& password) {
    const auto found = accountWhere(
        "SELECT uid, email, email_verified, providers, created FROM accounts WHERE email_key = ?",
        emailKey(email));
    if (!found) {
        qCInfo(accountsLog) << "Sign-in refused: user-not-found";
        throw userNotFound();
    }
    Statement& hash =
        connection_->prepare("SELECT password_hash FROM accounts WHERE uid = ?").bind(1, found->uid);
    const QString storedHash = hash.step() ? hash.text(0) : QString();
    hash.reset();
    if (!passwordMatches(storedHash, password)) {
        qCInfo(accountsLog) << "Sign-in refused for" << found->uid << ": wrong-password";
        throw AccountError(QStringLiteral("wrong-password"), QStringLiteral("The password is wrong."));
    }
    Transaction transaction(*connection_);
    AccountSession session = startSession(*found, passwordProvider);
    transaction.commit();
    qCInfo(accountsLog) << "Signed in:" << found->uid;
    return session;
}

IdentityClaims AccountStore::verifyToken(const QString& token, qint64 now) const {
    return signer_->verify(token, now);
}

AccountSession AccountStore::refresh(const QString& refreshToken) {
    Transaction transaction(*connection_);
    Statement& lookup = connection_->prepare("SELECT uid, provider FROM refresh_tokens WHERE token_hash = ?")
                            .bind(1, refreshTokenHash(refreshToken));
    if (!lookup.step())
        throw AccountError(QStringLiteral("invalid-refresh-token"),
                           QStringLiteral("The session has ended; please sign in again."));
    const QString uid = lookup.text(0);
    const QString provider = lookup.text(1);
    lookup.reset();
    connection_->prepare("DELETE FROM refresh_tokens WHERE token_hash = ?")
        .bind(1, refreshTokenHash(refreshToken))
        .run();
    const auto found = account(uid);
    if (!found) throw userNotFound();
    AccountSession session = startSession(*found, provider);
    transaction.commit();
    return session;
}

void AccountStore::signOut(const QString& refreshToken) {
    connection_->prepare("DELETE FROM refresh_tokens WHERE token_hash = ?")
        .bind(1, refreshTokenHash(refreshToken))
        .run();
}

std::optional<Account> AccountStore::account(const QString& uid) const {
    return accountWhere("SELECT uid, email, email_verified, providers, created FROM accounts WHERE uid = ?",
                        uid);
}

std::optional<Account> AccountStore::accountWhere(const std::string& sql, const QString& key) const {
    Statement& row = connection_->prepare(sql).bind(1, key);
    if (!row.step()) return std::nullopt;
    QStringList providers;
    for (const auto& provider : QJsonDocument::fromJson(row.text(3).toUtf8()).array())
        providers << provider.toString();
    Account found{row.text(0), row.text(1), row.integer(2) != 0, providers, row.integer(4)};
    row.reset();
    return found;
}

// Runs inside the caller's transaction.
AccountSession AccountStore::startSession(const Account& account, const QString& provider) {
    const qint64 now = clock_();
    const QString refreshToken = newRefreshToken();
    connection_->prepare("INSERT INTO refresh_tokens(token_hash, uid, provider, created) VALUES(?, ?, ?, ?)")
        .bind(1, refreshTokenHash(refreshToken))
        .bind(2, account.uid)
        .bind(3, provider)
        .bind(4, now)
        .run();
    const IdentityClaims claims{account.uid, account.email, account.emailVerified,
                                provider,    now,           now + identityTokenLifetime};
    return {account.uid, signer_->sign(claims), refreshToken};
}

}  // namespace backend
