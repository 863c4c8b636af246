/*
 * Keeps accounts, their credentials and their sessions in one SQLite file, and turns a proven
 * password, Google profile, refresh token or mailed code into changes there. Password work comes
 * in three steps, so that the slow hashing runs outside a transaction: a check or a fetch of the
 * stored hash, the hashing itself, then a finishing method that reads the account again because it
 * may have changed meanwhile. Sessions start in startSession, which stores a refresh token's hash
 * and signs an identity token. They end in endSessions, which deletes refresh tokens and moves the
 * account's revoked_at, the time verifyToken compares with a token's issue time. Codes sent by
 * mail go through sendActionMail and come back through resetPasswordHash or applyActionCode.
 */
#include "backend/accounts/account_store.h"

#include <sodium.h>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>

#include "backend/accounts/account_error.h"
#include "backend/accounts/account_schema.h"
#include "backend/accounts/action_codes.h"
#include "backend/accounts/action_mail.h"
#include "backend/accounts/base64_url.h"
#include "backend/accounts/email_key.h"
#include "backend/accounts/identity_token_signer.h"
#include "backend/accounts/mail_outbox.h"
#include "backend/accounts/secret_hash.h"
#include "backend/accounts/sign_in_throttle.h"
#include "backend/documents_file.h"
#include "backend/owner_only.h"
#include "backend/profile_activation.h"
#include "backend/sqlite_connection.h"

Q_LOGGING_CATEGORY(accountsLog, "tavok.backend.accounts")

namespace backend {

// One row of the accounts table as the methods here need it: the Account that callers may see,
// plus columns that account() leaves out.
struct AccountStore::Stored {
    Account account;
    QString passwordHash;  // empty without the password provider
    // Unique among the accounts that have one; unlinking sets the column to NULL, which the
    // partial index ignores, so many accounts can be without it.
    QString googleSubject;
    // Seconds, compared by requireRecentSignIn. A row older than the column holds 0, which counts
    // as a sign-in in 1970.
    qint64 lastSignIn = 0;
};

namespace {

// These texts are stored in the providers list and in the refresh tokens' rows, so changing one
// would cut existing accounts and sessions off from their provider.
const QString passwordProvider = QStringLiteral("password");
const QString googleProvider = QStringLiteral("google.com");

// The order is a contract with storedWhere, which reads the columns by position, from 0 for uid to
// 10 for last_sign_in. A new column goes at the end, or the positions there must move with it.
const std::string storedColumns =
    "uid, email, email_verified, providers, created, display_name, photo_url, phone_number, password_hash,"
    " google_subject, last_sign_in";

bool isValidEmail(const QString& email) {
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s]+@[^@\s.]+(\.[^@\s.]+)+$)"));
    return pattern.match(email).hasMatch();
}

// 28 characters out of 62 give about 166 bits, so no lookup for a duplicate is made; the primary
// key would refuse one.
QString randomUid() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString uid;
    // sizeof counts the closing zero byte, so 63 - 1 = 62 keeps the index on the letters and
    // digits. randombytes_uniform picks without favouring the first ones, as a plain remainder
    // would.
    for (int i = 0; i < 28; ++i) uid += QLatin1Char(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
    return uid;
}

}  // namespace

// Uses neither the database nor any member, so it can run while no transaction is open. The result
// carries its own salt and cost, which is all checkPassword needs to verify it later.
QString AccountStore::hashPassword(const QString& password, const PasswordCost& cost) {
    QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const int result =
        crypto_pwhash_str(hash, utf8.constData(), utf8.size(), cost.operations, cost.memoryBytes);
    // The UTF-8 copy is wiped before the result is looked at, so the failing path clears it as
    // well. The caller's QString is left as it is.
    sodium_memzero(utf8.data(), utf8.size());
    if (result != 0)
        throw AccountError(QStringLiteral("internal-error"),
                           QStringLiteral("The password could not be hashed (out of memory)."));
    return QString::fromLatin1(hash);
}

// Like hashPassword it touches no stored state. The result carries the hash that was checked, so
// the finishing methods can tell whether the account still has that same hash. An empty hash fails
// at once, whatever the password.
PasswordCheck AccountStore::checkPassword(const QString& storedHash, const QString& password) {
    if (storedHash.isEmpty()) return {storedHash, false};
    QByteArray utf8 = password.toUtf8();
    const bool matches =
        crypto_pwhash_str_verify(storedHash.toLatin1().constData(), utf8.constData(), utf8.size()) == 0;
    sodium_memzero(utf8.data(), utf8.size());
    return {storedHash, matches};
}

namespace {

// 32 bytes from libsodium's random generator, written as text. The table gets only a hash of it,
// so a lost token cannot be read back from there.
QString newRefreshToken() {
    QByteArray bytes(32, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    return QString::fromLatin1(base64Url::encode(bytes));
}

// The stored form of the list, such as ["password","google.com"], which storedWhere parses back.
QString providersText(const QStringList& providers) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(providers)).toJson(QJsonDocument::Compact));
}

// The keys are the standard OpenID Connect claim names, not the field names of GoogleProfile.
QVariantMap googleProfileMap(const GoogleProfile& profile) {
    return {{"sub", profile.subject},
            {"email", profile.email},
            {"email_verified", profile.emailVerified},
            {"name", profile.name},
            {"given_name", profile.givenName},
            {"family_name", profile.familyName},
            {"picture", profile.picture}};
}

// Also thrown when a lookup by uid finds nothing, not just for an unknown e-mail.
AccountError userNotFound() {
    return AccountError(QStringLiteral("user-not-found"),
                        QStringLiteral("There is no account with this e-mail."));
}

AccountError invalidEmail() {
    return AccountError(QStringLiteral("invalid-email"), QStringLiteral("The e-mail address is not valid."));
}

AccountError emailAlreadyInUse() {
    return AccountError(QStringLiteral("email-already-in-use"),
                        QStringLiteral("An account already uses this e-mail."));
}

AccountError wrongPassword() {
    return AccountError(QStringLiteral("wrong-password"), QStringLiteral("The password is wrong."));
}

// Counts code points, not UTF-16 units: an emoji that takes two units in a QString counts as one
// character. Length is the only thing asked of a password.
void requireStrong(const QString& password) {
    if (password.toUcs4().size() < AccountStore::minimumPasswordLength)
        throw AccountError(QStringLiteral("weak-password"),
                           QStringLiteral("The password must have at least %1 characters.")
                               .arg(AccountStore::minimumPasswordLength));
}

// Must pass before any lookup by the Google id, since an empty id cannot tell one Google account
// from another. The address only has to be well formed here; whether Google verified it is weighed
// later.
void requireGoogleIdentity(const GoogleProfile& profile) {
    if (profile.subject.isEmpty() || !isValidEmail(profile.email.trimmed()))
        throw AccountError(QStringLiteral("invalid-credential"),
                           QStringLiteral("The Google sign-in gave no account id or no valid e-mail."));
}

}  // namespace

// A change here reaches new hashes only. Stored ones are verified with the cost written in them,
// and signing in does not hash them again.
PasswordCost PasswordCost::production() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

// The order of the steps matters: libsodium before anything that needs it, the folder before the
// files in it, and the tables before the helpers that work on them.
AccountStore::AccountStore(const QString& folder, Clock clock, PasswordCost passwordCost)
    : clock_(std::move(clock)), passwordCost_(passwordCost) {
    // sodium_init gives 1 when the library is already running, for instance for a second store in
    // the same process, so only a negative result is a failure.
    if (sodium_init() < 0)
        throw AccountError(QStringLiteral("internal-error"), QStringLiteral("libsodium cannot start."));
    if (!makeOwnerOnlyFolder(folder))
        throw AccountError(
            QStringLiteral("internal-error"),
            QStringLiteral("The accounts folder %1 cannot be made for its owner only.").arg(folder));
    signer_ = std::make_unique<IdentityTokenSigner>(QDir(folder).filePath(QStringLiteral("token_key")));
    connection_ = std::make_unique<SqliteConnection>(fileIn(folder));
    // Creates the action_codes and sign_in_failures tables as well, so it has to run before
    // ActionCodes and SignInThrottle use this connection.
    prepareAccountSchema(*connection_);
    actionCodes_ = std::make_unique<ActionCodes>(*connection_);
    outbox_ = std::make_unique<MailOutbox>(folder);
    throttle_ = std::make_unique<SignInThrottle>(*connection_);
    // Starts with the documents file in the same folder; activateProfilesIn can replace this by an
    // open store.
    profiles_ = std::make_unique<ProfileActivation>(QDir(folder).filePath(QLatin1String(documentsFileName)));
}

// Defaulted here, where the classes behind the unique_ptr members are complete, as their deletion
// requires.
AccountStore::~AccountStore() = default;

QString AccountStore::fileIn(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("accounts.sqlite"));
}

qint64 AccountStore::systemClock() {
    return QDateTime::currentSecsSinceEpoch();
}

// The three steps in one call. The check comes first, so a bad address, a weak password or a taken
// address costs no hashing.
AccountSession AccountStore::signUp(const QString& email, const QString& password) {
    checkSignUp(email, password);
    return signUpWithHash(email, hashPassword(password, passwordCost_));
}

// Reads only and reserves nothing: the address can still be taken before signUpWithHash runs,
// which is why that method asks again.
void AccountStore::checkSignUp(const QString& email, const QString& password) const {
    if (!isValidEmail(email.trimmed())) throw invalidEmail();
    requireStrong(password);
    if (storedWhere("email_key", emailKey(email.trimmed()))) throw emailAlreadyInUse();
}

// Gets a finished hash, so it cannot judge the password's strength: checkSignUp must have passed
// for the same password.
AccountSession AccountStore::signUpWithHash(const QString& email, const QString& hash) {
    const QString trimmed = email.trimmed();
    if (!isValidEmail(trimmed)) throw invalidEmail();
    Transaction transaction(*connection_);
    // Another sign-up may have taken the address while the password was hashed. Asking inside the
    // transaction gives the caller a clear refusal instead of a database error from the UNIQUE
    // key.
    if (storedWhere("email_key", emailKey(trimmed))) throw emailAlreadyInUse();
    const qint64 now = clock_();
    const Account account{randomUid(), trimmed, false, {passwordProvider}, now, {}, {}, {}};
    connection_
        ->prepare(
            "INSERT INTO accounts(uid, email, email_key, email_verified, providers, created, password_hash,"
            " last_sign_in) VALUES(?, ?, ?, 0, ?, ?, ?, ?)")
        .bind(1, account.uid)
        .bind(2, account.email)
        .bind(3, emailKey(trimmed))
        .bind(4, providersText(account.providers))
        .bind(5, account.created)
        .bind(6, hash)
        .bind(7, now)
        .run();
    // Part of the same transaction, so the account and its first session are stored together or
    // not at all.
    AccountSession session = startSession(account, passwordProvider);
    transaction.commit();
    qCInfo(accountsLog) << "Account created:" << account.uid;
    return session;
}

// Runs the stages in a row; a caller that wants the slow check elsewhere calls signInHash,
// checkPassword and finishSignIn itself.
AccountSession AccountStore::signIn(const QString& email, const QString& password) {
    const QString hash = signInHash(email);
    return finishSignIn(email, checkPassword(hash, password));
}

// Gives the hash to check the password against. For an account without a password it is empty and
// is not refused here: checkPassword fails it and finishSignIn counts the failure.
QString AccountStore::signInHash(const QString& email) {
    const QString key = emailKey(email);
    // Before the account is looked up, so a locked address answers alike whether it has one or not.
    checkThrottle(key);
    const auto found = storedWhere("email_key", key);
    if (!found) {
        // Unknown addresses are counted as well, so repeated tries are throttled in the same way
        // as for an address with an account.
        throttle_->recordFailure(key, clock_());
        qCInfo(accountsLog) << "Sign-in refused: user-not-found";
        throw userNotFound();
    }
    return found->passwordHash;
}

// Looks the account up afresh, since nothing is held between signInHash and this call. A check
// that matched hash A is refused if the row now holds hash B.
AccountSession AccountStore::finishSignIn(const QString& email, const PasswordCheck& check) {
    const QString key = emailKey(email);
    const auto found = storedWhere("email_key", key);
    if (!found) throw userNotFound();
    // An account made with Google has no hash, so no password opens it; a
    // password changed while this one was being checked counts as wrong.
    if (!check.matches() || found->passwordHash != check.checkedHash()) {
        // Recorded while this method has no transaction open, so the exception below cannot undo
        // the count.
        throttle_->recordFailure(key, clock_());
        qCInfo(accountsLog) << "Sign-in refused for" << found->account.uid << ": wrong-password";
        throw wrongPassword();
    }
    Transaction transaction(*connection_);
    // The sign-in time, the cleared failures and the new session are committed as one.
    recordSignIn(found->account.uid);
    throttle_->forget(key);
    AccountSession session = startSession(found->account, passwordProvider);
    transaction.commit();
    qCInfo(accountsLog) << "Signed in:" << found->account.uid;
    return session;
}

// The signer checks the token itself, then the account's row decides whether it still counts. With
// revoked_at at 1000, a token issued at 999 is refused and one issued at 1000 is accepted. The
// caller gives the time for the signer's check; clock_ is not used here.
IdentityClaims AccountStore::verifyToken(const QString& token, qint64 now) const {
    const IdentityClaims claims = signer_->verify(token, now);
    Statement& row =
        connection_->prepare("SELECT revoked_at FROM accounts WHERE uid = ?").bind(1, claims.uid);
    const bool found = row.step();
    const qint64 revokedAt = found ? row.integer(0) : 0;
    // Done before either refusal below, so an exception does not leave the statement in the middle
    // of a read.
    row.reset();
    if (!found) throw userNotFound();
    // A token of the very second the sessions ended is the new sign-in's: times are whole seconds.
    if (claims.issuedAt < revokedAt)
        throw AccountError(
            QStringLiteral("revoked-token"),
            QStringLiteral("The identity token was issued before the account's sessions ended."));
    return claims;
}

// A refresh token works once: it is deleted and replaced in the same transaction. The new session
// keeps the provider of the old one, so unlink can still find it. last_sign_in is not touched, so
// refreshing does not count as a recent sign-in.
AccountSession AccountStore::refresh(const QString& refreshToken) {
    Transaction transaction(*connection_);
    Statement& lookup = connection_->prepare("SELECT uid, provider FROM refresh_tokens WHERE token_hash = ?")
                            .bind(1, secretHash(refreshToken));
    if (!lookup.step())
        throw AccountError(QStringLiteral("invalid-refresh-token"),
                           QStringLiteral("The session has ended; please sign in again."));
    const QString uid = lookup.text(0);
    const QString provider = lookup.text(1);
    lookup.reset();
    connection_->prepare("DELETE FROM refresh_tokens WHERE token_hash = ?")
        .bind(1, secretHash(refreshToken))
        .run();
    // Read again from the table, so the new identity token carries the present address and whether
    // it is verified.
    const auto found = account(uid);
    if (!found) throw userNotFound();
    AccountSession session = startSession(*found, provider);
    transaction.commit();
    return session;
}

// Ends this one session. An unknown token deletes nothing and is no error. revoked_at stays as it
// was, so an identity token already issued is accepted until it expires.
void AccountStore::signOut(const QString& refreshToken) {
    connection_->prepare("DELETE FROM refresh_tokens WHERE token_hash = ?")
        .bind(1, secretHash(refreshToken))
        .run();
}

// Leaves out the password hash, the Google id and the time of the last sign-in. An unknown uid
// gives nothing rather than an exception.
std::optional<Account> AccountStore::account(const QString& uid) const {
    const auto stored = storedWhere("uid", uid);
    if (!stored) return std::nullopt;
    return stored->account;
}

// Finds the account by Google id first, then by address, and otherwise creates one. All three ways
// meet at the end, where the sign-in is recorded and the session started in the same transaction.
AccountSession AccountStore::signInWithGoogle(const GoogleProfile& profile) {
    requireGoogleIdentity(profile);
    Transaction transaction(*connection_);
    Account account;
    bool isNewUser = false;
    bool takenFromMaker = false;
    // The id goes before the address: someone who changed the e-mail of their Google account still
    // reaches the same account here, and its stored address is left alone.
    if (const auto holder = storedWhere("google_subject", profile.subject)) {
        account = holder->account;
    } else if (const auto sameEmail = storedWhere("email_key", emailKey(profile.email))) {
        // Google vouches for the address, so the owner of that address is this
        // person. An unverified address proves nothing, and an account already
        // tied to another Google id keeps it.
        if (!profile.emailVerified || sameEmail->account.providers.contains(googleProvider)) {
            qCInfo(accountsLog) << "Google sign-in refused for" << sameEmail->account.uid
                                << ": account-exists-with-different-credential";
            throw AccountError(QStringLiteral("account-exists-with-different-credential"),
                               QStringLiteral("An account already uses this e-mail; sign in with its password"
                                              " first, then link Google to it."));
        }
        account = sameEmail->account;
        // Must be read before emailVerified is set to true below.
        takenFromMaker = !account.emailVerified;
        // Also drops "password" from this copy of the account. An unverified ["password"]
        // therefore ends as ["google.com"], while a verified one becomes
        // ["password","google.com"].
        if (takenFromMaker) takeFromMaker(account);
        account.providers << googleProvider;
        account.emailVerified = true;
        connection_
            ->prepare(
                "UPDATE accounts SET providers = ?, google_subject = ?, email_verified = 1 WHERE uid = ?")
            .bind(1, providersText(account.providers))
            .bind(2, profile.subject)
            .bind(3, account.uid)
            .run();
        qCInfo(accountsLog) << "Google linked by its verified e-mail:" << account.uid;
    } else {
        account = Account{randomUid(),
                          profile.email.trimmed(),
                          profile.emailVerified,
                          {googleProvider},
                          clock_(),
                          profile.name,
                          profile.picture,
                          QString()};
        // The empty password hash is written as a literal, so nine values are bound for ten
        // columns. last_sign_in gets its default of 0 here and its real value from recordSignIn.
        connection_
            ->prepare(
                "INSERT INTO accounts(uid, email, email_key, email_verified, providers, created,"
                " password_hash, display_name, photo_url, google_subject)"
                " VALUES(?, ?, ?, ?, ?, ?, '', ?, ?, ?)")
            .bind(1, account.uid)
            .bind(2, account.email)
            .bind(3, emailKey(account.email))
            .bind(4, qint64(account.emailVerified))
            .bind(5, providersText(account.providers))
            .bind(6, account.created)
            .bind(7, account.displayName)
            .bind(8, account.photoUrl)
            .bind(9, profile.subject)
            .run();
        isNewUser = true;
        qCInfo(accountsLog) << "Account created with Google:" << account.uid;
    }
    recordSignIn(account.uid);
    // Has to come after takeFromMaker, which would otherwise delete this new refresh token along
    // with the old ones.
    AccountSession session = startSession(account, googleProvider);
    session.isNewUser = isNewUser;
    session.profile = googleProfileMap(profile);
    session.endedOtherSessions = takenFromMaker;
    transaction.commit();
    qCInfo(accountsLog) << "Signed in with Google:" << account.uid;
    return session;
}

// Adds Google to an account that is already signed in. It needs a recent sign-in but does not
// record a new one, so linking does not prolong the time allowed for other sensitive changes.
AccountSession AccountStore::linkGoogle(const QString& uid, const GoogleProfile& profile) {
    requireGoogleIdentity(profile);
    Transaction transaction(*connection_);
    const Stored stored = storedOrThrow(uid);
    requireRecentSignIn(stored);
    Account account = stored.account;
    // A holder with the caller's own uid is let through, so linking the same Google account twice
    // is answered by the next check, with provider-already-linked.
    if (const auto holder = storedWhere("google_subject", profile.subject);
        holder && holder->account.uid != uid)
        throw AccountError(QStringLiteral("credential-already-in-use"),
                           QStringLiteral("This Google account is already linked to another account."));
    if (account.providers.contains(googleProvider))
        throw AccountError(QStringLiteral("provider-already-linked"),
                           QStringLiteral("A Google account is already linked to this account."));
    // Google vouching for an address nobody verified shows who owns it.
    const bool takenByOwner =
        !account.emailVerified && profile.emailVerified && emailKey(profile.email) == emailKey(account.email);
    // This ends the caller's own sessions too and removes the password; the session started below
    // takes their place. Addresses are compared by key, so a difference in letter case alone does
    // not prevent it.
    if (takenByOwner) {
        takeFromMaker(account);
        account.emailVerified = true;
    }
    account.providers << googleProvider;
    connection_
        ->prepare("UPDATE accounts SET providers = ?, google_subject = ?, email_verified = ? WHERE uid = ?")
        .bind(1, providersText(account.providers))
        .bind(2, profile.subject)
        .bind(3, qint64(account.emailVerified))
        .bind(4, uid)
        .run();
    AccountSession session = startSession(account, googleProvider);
    session.profile = googleProfileMap(profile);
    session.endedOtherSessions = takenByOwner;
    transaction.commit();
    qCInfo(accountsLog) << "Google linked:" << uid;
    return session;
}

// The list is read, changed and written inside one transaction, so a provider added at the same
// time is not lost.
void AccountStore::unlink(const QString& uid, const QString& provider) {
    Transaction transaction(*connection_);
    QStringList providers = storedOrThrow(uid).account.providers;
    if (!providers.contains(provider))
        throw AccountError(QStringLiteral("no-such-provider"),
                           QStringLiteral("This sign-in method is not linked to the account."));
    providers.removeAll(provider);
    writeProviders(uid, providers);
    // The credential goes with its provider, so it cannot open the account
    // any more, and so do the sessions it opened.
    if (provider == googleProvider)
        connection_->prepare("UPDATE accounts SET google_subject = NULL WHERE uid = ?").bind(1, uid).run();
    if (provider == passwordProvider)
        connection_->prepare("UPDATE accounts SET password_hash = '' WHERE uid = ?").bind(1, uid).run();
    // Refresh tokens of the other provider stay, so those sessions can fetch a new identity token
    // through refresh.
    endSessions(uid, provider);
    transaction.commit();
    qCInfo(accountsLog) << "Provider" << provider << "unlinked, its sessions ended:" << uid;
}

// Same stages as signIn, but no session is started: the gain is a new last_sign_in, which lets
// requireRecentSignIn pass.
void AccountStore::reauthenticate(const QString& uid, const QString& email, const QString& password) {
    const QString hash = reauthenticationHash(uid, email);
    finishReauthentication(uid, checkPassword(hash, password));
}

// The address is compared before the throttle is asked, and a mismatch is not counted as a failed
// sign-in. The throttle key is the one signInHash uses, so failures on both ways add up.
QString AccountStore::reauthenticationHash(const QString& uid, const QString& email) const {
    const Stored stored = storedOrThrow(uid);
    if (emailKey(email) != emailKey(stored.account.email))
        throw AccountError(QStringLiteral("user-mismatch"),
                           QStringLiteral("This e-mail does not belong to the signed-in account."));
    checkThrottle(emailKey(stored.account.email));
    return stored.passwordHash;
}

// Reads the account again for the same reason as finishSignIn: a password changed during the check
// makes it count as wrong.
void AccountStore::finishReauthentication(const QString& uid, const PasswordCheck& check) {
    const Stored stored = storedOrThrow(uid);
    const QString key = emailKey(stored.account.email);
    if (!check.matches() || stored.passwordHash != check.checkedHash()) {
        throttle_->recordFailure(key, clock_());
        qCInfo(accountsLog) << "Re-authentication refused for" << uid << ": wrong-password";
        throw wrongPassword();
    }
    Transaction transaction(*connection_);
    recordSignIn(uid);
    throttle_->forget(key);
    transaction.commit();
}

void AccountStore::updatePassword(const QString& uid, const QString& newPassword) {
    checkPasswordUpdate(uid, newPassword);
    updatePasswordHash(uid, hashPassword(newPassword, passwordCost_));
}

// Strength comes before the recent sign-in, so a user is not sent to sign in again only to learn
// that the new password is too short.
void AccountStore::checkPasswordUpdate(const QString& uid, const QString& newPassword) const {
    const Stored stored = storedOrThrow(uid);
    requireStrong(newPassword);
    requireRecentSignIn(stored);
}

// Also gives a first password to an account that had only Google, by adding the provider. The hash
// must come from a password that passed checkPasswordUpdate, as its strength cannot be seen here.
void AccountStore::updatePasswordHash(const QString& uid, const QString& hash) {
    // Asked again because the allowed time may have run out while the password was hashed.
    requireRecentSignIn(storedOrThrow(uid));
    Transaction transaction(*connection_);
    QStringList providers = storedOrThrow(uid).account.providers;
    if (!providers.contains(passwordProvider)) providers << passwordProvider;
    writeProviders(uid, providers);
    connection_->prepare("UPDATE accounts SET password_hash = ? WHERE uid = ?")
        .bind(1, hash)
        .bind(2, uid)
        .run();
    // Without a provider this ends all of the account's sessions, the caller's included, and no
    // new one is returned: the user signs in with the new password.
    endSessions(uid);
    transaction.commit();
    qCInfo(accountsLog) << "Password changed, sessions ended:" << uid;
}

// An absent value leaves its field as it is, while an empty text clears it.
void AccountStore::updateProfile(const QString& uid, const std::optional<QString>& displayName,
                                 const std::optional<QString>& photoUrl) {
    Transaction transaction(*connection_);
    // Called for its exception: an UPDATE for an unknown uid would change no row and look like
    // success.
    storedOrThrow(uid);
    if (displayName)
        connection_->prepare("UPDATE accounts SET display_name = ? WHERE uid = ?")
            .bind(1, *displayName)
            .bind(2, uid)
            .run();
    if (photoUrl)
        connection_->prepare("UPDATE accounts SET photo_url = ? WHERE uid = ?")
            .bind(1, *photoUrl)
            .bind(2, uid)
            .run();
    transaction.commit();
}

// Unlike most methods that take a uid, an unknown one is passed over in silence. The account's row
// itself stays.
void AccountStore::endAllSessions(const QString& uid) {
    Transaction transaction(*connection_);
    if (!storedWhere("uid", uid)) return;
    endSessions(uid);
    transaction.commit();
    qCInfo(accountsLog) << "Deletion requested, sessions ended:" << uid;
}

void AccountStore::sendEmailVerification(const QString& uid, const MailSettings& settings) {
    const Stored stored = storedOrThrow(uid);
    sendActionMail(ActionKind::VerifyEmail, uid, stored.account.email, settings);
}

// The mail goes to the stored address, not to the text typed in. An account with only Google may
// ask too: resetPasswordHash then adds the password provider.
void AccountStore::sendPasswordResetEmail(const QString& email, const MailSettings& settings) {
    if (!isValidEmail(email.trimmed())) throw invalidEmail();
    const auto stored = storedWhere("email_key", emailKey(email));
    if (!stored) throw userNotFound();
    sendActionMail(ActionKind::ResetPassword, stored->account.uid, stored->account.email, settings);
}

// The row does not change here; applyActionCode moves the account once the code mailed to the new
// address comes back. An address held by the same uid is allowed, so a change of letter case alone
// can go through.
void AccountStore::verifyBeforeUpdateEmail(const QString& uid, const QString& newEmail,
                                           const MailSettings& settings) {
    const Stored stored = storedOrThrow(uid);
    const QString trimmed = newEmail.trimmed();
    if (!isValidEmail(trimmed)) throw invalidEmail();
    if (const auto holder = storedWhere("email_key", emailKey(trimmed)); holder && holder->account.uid != uid)
        throw emailAlreadyInUse();
    requireRecentSignIn(stored);
    sendActionMail(ActionKind::VerifyAndChangeEmail, uid, trimmed, settings);
}

// The code and the strength are checked before the slow hashing, and the code is looked up once
// more when the hash is stored.
void AccountStore::confirmPasswordReset(const QString& code, const QString& newPassword) {
    checkPasswordReset(code, newPassword);
    resetPasswordHash(code, hashPassword(newPassword, passwordCost_));
}

void AccountStore::checkPasswordReset(const QString& code, const QString& newPassword) const {
    // The code is checked first, and a weak password leaves it unspent, so the
    // user can try again from the same mail.
    actionCodes_->find(code, {ActionKind::ResetPassword}, clock_());
    requireStrong(newPassword);
}

// The code is found again inside the transaction, as it may have been spent or have expired during
// the hashing. Using and spending it in one commit is what makes it work once.
void AccountStore::resetPasswordHash(const QString& code, const QString& hash) {
    Transaction transaction(*connection_);
    const ActionCode record = actionCodes_->find(code, {ActionKind::ResetPassword}, clock_());
    QStringList providers = storedOrThrow(record.uid).account.providers;
    if (!providers.contains(passwordProvider)) providers << passwordProvider;
    writeProviders(record.uid, providers);
    connection_->prepare("UPDATE accounts SET password_hash = ? WHERE uid = ?")
        .bind(1, hash)
        .bind(2, record.uid)
        .run();
    actionCodes_->spend(code);
    endSessions(record.uid);
    // The owner proved the address: earlier guesses no longer hold the account back.
    throttle_->forget(emailKey(record.email));
    transaction.commit();
    qCInfo(accountsLog) << "Password reset, sessions ended:" << record.uid;
}

// Takes both kinds that concern the address; a password reset code is not among the kinds asked
// for, so it cannot be used here.
void AccountStore::applyActionCode(const QString& code) {
    Transaction transaction(*connection_);
    const ActionCode record =
        actionCodes_->find(code, {ActionKind::VerifyEmail, ActionKind::VerifyAndChangeEmail}, clock_());
    // Without this, the updates for a missing account would change no row and the code would be
    // spent for nothing.
    if (!storedWhere("uid", record.uid)) throw userNotFound();
    if (record.kind == ActionKind::VerifyEmail) {
        connection_->prepare("UPDATE accounts SET email_verified = 1 WHERE uid = ?")
            .bind(1, record.uid)
            .run();
    } else {
        // The address was free when the mail was sent, but another account may have taken it
        // since.
        if (const auto holder = storedWhere("email_key", emailKey(record.email));
            holder && holder->account.uid != record.uid)
            throw emailAlreadyInUse();
        connection_->prepare("UPDATE accounts SET email = ?, email_key = ?, email_verified = 1 WHERE uid = ?")
            .bind(1, record.email)
            .bind(2, emailKey(record.email))
            .bind(3, record.uid)
            .run();
        // Codes mailed before, to the old address or to another new one, die with the old address.
        actionCodes_->forgetAll(record.uid);
    }
    actionCodes_->spend(code);
    // Committed before the profile is touched, because the profile lives in the documents, which
    // this transaction does not cover. If activating it throws, the address stays verified and the
    // code stays spent.
    transaction.commit();
    qCInfo(accountsLog) << "Action applied:" << actionMode(record.kind) << "for" << record.uid;

    // Both kinds leave the address verified.
    switch (profiles_->activate(record.uid)) {
        case ProfileActivation::Outcome::Activated:
            qCInfo(accountsLog) << "Profile activated:" << record.uid;
            break;
        // An account need not have a profile, so this is no error.
        case ProfileActivation::Outcome::NoProfile:
            break;
        case ProfileActivation::Outcome::DeletionRequested:
            qCInfo(accountsLog) << "Profile left inactive, its deletion is requested:" << record.uid;
            break;
    }
}

void AccountStore::purgeExpiredCodes() {
    actionCodes_->purgeExpired(clock_());
}

// From this call on, profiles are activated through the given store instead of the documents file
// opened by the constructor.
void AccountStore::activateProfilesIn(DocumentStore& documents) {
    profiles_ = std::make_unique<ProfileActivation>(documents);
}

// The column name is joined into the SQL text, so it must be a literal from this code, while the
// key is bound as a value. The columns used (uid, email_key and google_subject) are unique, so at
// most one row can match.
std::optional<AccountStore::Stored> AccountStore::storedWhere(const char* column, const QString& key) const {
    Statement& row =
        connection_->prepare("SELECT " + storedColumns + " FROM accounts WHERE " + column + " = ?")
            .bind(1, key);
    if (!row.step()) return std::nullopt;
    // Text that is not a JSON array gives an empty list, not an error.
    QStringList providers;
    for (const auto& provider : QJsonDocument::fromJson(row.text(3).toUtf8()).array())
        providers << provider.toString();
    // Filled by position: the inner braces follow the order of Account's fields, the rest that of
    // Stored, and the numbers that of storedColumns.
    Stored found{{row.text(0), row.text(1), row.integer(2) != 0, providers, row.integer(4), row.text(5),
                  row.text(6), row.text(7)},
                 row.text(8),
                 row.text(9),
                 row.integer(10)};
    row.reset();
    return found;
}

// For methods that act on a known uid: the row it returns needs no further check for absence.
AccountStore::Stored AccountStore::storedOrThrow(const QString& uid) const {
    auto stored = storedWhere("uid", uid);
    if (!stored) throw userNotFound();
    return std::move(*stored);
}

// Runs inside the caller's transaction.
AccountSession AccountStore::startSession(const Account& account, const QString& provider) {
    // One reading of the clock dates both tokens, so the refresh token's creation and the identity
    // token's issue time agree.
    const qint64 now = clock_();
    const QString refreshToken = newRefreshToken();
    // The table gets the hash; the plain token leaves only in the returned session.
    connection_->prepare("INSERT INTO refresh_tokens(token_hash, uid, provider, created) VALUES(?, ?, ?, ?)")
        .bind(1, secretHash(refreshToken))
        .bind(2, account.uid)
        .bind(3, provider)
        .bind(4, now)
        .run();
    // The claims come from the Account passed in, not from the table. A caller that has just
    // changed the row must have changed its copy too, as signInWithGoogle and linkGoogle do with
    // emailVerified.
    const IdentityClaims claims{account.uid, account.email, account.emailVerified,
                                provider,    now,           now + identityTokenLifetime};
    AccountSession session;
    session.uid = account.uid;
    session.idToken = signer_->sign(claims);
    session.refreshToken = refreshToken;
    session.provider = provider;
    return session;
}

// Opens the time window that requireRecentSignIn checks, so it belongs only where a credential has
// just been proved.
void AccountStore::recordSignIn(const QString& uid) {
    connection_->prepare("UPDATE accounts SET last_sign_in = ? WHERE uid = ?")
        .bind(1, clock_())
        .bind(2, uid)
        .run();
}

// A sign-in exactly as old as the window still passes. With a window of 300 seconds, say, a
// sign-in at 1000 is enough at 1300 and refused at 1301. It judges the row as it was read, so pass
// a fresh one.
void AccountStore::requireRecentSignIn(const Stored& stored) const {
    if (clock_() - stored.lastSignIn > recentSignInWindow) {
        qCInfo(accountsLog) << "Change refused for" << stored.account.uid << ": requires-recent-login";
        throw AccountError(QStringLiteral("requires-recent-login"),
                           QStringLiteral("Please sign in again before making this change."));
    }
}

// Wraps the throttle only to log its refusals; the bare throw passes the same exception on, code
// and message unchanged.
void AccountStore::checkThrottle(const QString& key) const {
    try {
        throttle_->check(key, clock_());
    } catch (const AccountError& error) {
        qCInfo(accountsLog) << "Sign-in refused:" << error.code();
        throw;
    }
}

// Runs inside the caller's transaction, before the verified owner of the
// address signs in. Whoever made an account with an address they never
// verified may not own it: their password, their sessions and the codes they
// asked for (a change of address to one of theirs) end here.
void AccountStore::takeFromMaker(Account& account) {
    // Changes the caller's copy as well as the row, so the list the caller writes afterwards does
    // not bring the password back.
    account.providers.removeAll(passwordProvider);
    writeProviders(account.uid, account.providers);
    connection_->prepare("UPDATE accounts SET password_hash = '' WHERE uid = ?").bind(1, account.uid).run();
    endSessions(account.uid);
    actionCodes_->forgetAll(account.uid);
    qCInfo(accountsLog) << "Unverified account taken from its maker by the address's owner:" << account.uid;
}

// Replaces the whole list, so it must be built from a row read in the same transaction.
void AccountStore::writeProviders(const QString& uid, const QStringList& providers) {
    connection_->prepare("UPDATE accounts SET providers = ? WHERE uid = ?")
        .bind(1, providersText(providers))
        .bind(2, uid)
        .run();
}

// Runs inside the caller's transaction. Identity tokens already issued are
// refused from now on, whichever sessions they came from: they carry no
// session, and the app fetches a new one when refused.
void AccountStore::endSessions(const QString& uid, const std::optional<QString>& provider) {
    if (provider)
        connection_->prepare("DELETE FROM refresh_tokens WHERE uid = ? AND provider = ?")
            .bind(1, uid)
            .bind(2, *provider)
            .run();
    else
        connection_->prepare("DELETE FROM refresh_tokens WHERE uid = ?").bind(1, uid).run();
    // A session started later in the same transaction still works: its issue time is not before
    // this one as long as the clock does not run back.
    connection_->prepare("UPDATE accounts SET revoked_at = ? WHERE uid = ?")
        .bind(1, clock_())
        .bind(2, uid)
        .run();
}

// The code is stored, the mail written, and only then the code committed:
// a mail that could not be written leaves no code behind.
void AccountStore::sendActionMail(ActionKind kind, const QString& uid, const QString& to,
                                  const MailSettings& settings) {
    Transaction transaction(*connection_);
    // The plain code goes into the mail, while the address is stored with it: for a change of
    // address, that stored one is what applyActionCode gives the account.
    const QString code = actionCodes_->issue({kind, uid, to, clock_() + actionCodeLifetime});
    outbox_->send(actionMail(kind, to, code, settings), clock_());
    transaction.commit();
    qCInfo(accountsLog) << "Mail written to the outbox:" << actionMode(kind) << "for" << uid;
}

}  // namespace backend
