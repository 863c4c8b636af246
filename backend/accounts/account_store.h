#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "backend/accounts/identity_claims.h"
#include "backend/accounts/password_cost.h"

namespace backend {

class SqliteConnection;
class IdentityTokenSigner;
class ActionCodes;
class MailOutbox;
class SignInThrottle;
class ProfileActivation;
class DocumentStore;
enum class ActionKind;

struct Account {
    QString uid;
    QString email;
    bool emailVerified = false;
    QStringList providers;
    qint64 created = 0;  // seconds since the epoch
    QString displayName;
    QString photoUrl;
    QString phoneNumber;
};

// What Google's user-info endpoint said about the holder of an access token.
struct GoogleProfile {
    QString subject;  // Google's stable id of the account
    QString email;
    bool emailVerified = false;
    QString name;
    QString givenName;
    QString familyName;
    QString picture;
};

// Where the link of an account mail leads and in which language it is written.
struct MailSettings {
    QString continueUrl;
    QString language = QStringLiteral("en");  // "en", "ar" or "fr"; others fall back to English
};

// What a successful sign-up, sign-in or refresh hands to the client.
struct AccountSession {
    QString uid;
    QString idToken;
    QString refreshToken;
    bool isNewUser = false;
    // The provider's profile map ("given_name", "family_name", "picture", ...); empty for e-mail.
    QVariantMap profile;
    QString provider;
    // The sign-in took an account whose address was never verified from
    // whoever made it: every other session of the account has ended.
    bool endedOtherSessions = false;
};

// A password checked against an account's stored hash, off the store's
// thread: only AccountStore::checkPassword makes one, so no caller can claim
// a match it did not compute.
class PasswordCheck {
public:
    const QString& checkedHash() const { return checkedHash_; }
    bool matches() const { return matches_; }

private:
    friend class AccountStore;
    PasswordCheck(QString checkedHash, bool matches)
        : checkedHash_(std::move(checkedHash)), matches_(matches) {}
    QString checkedHash_;
    bool matches_;
};

// E-mail/password and Google accounts and their tokens, kept in
// <folder>/accounts.sqlite with the token key beside it, the account mails
// in <folder>/outbox and the documents (for the user profiles) in
// <folder>/documents.sqlite. Passwords are kept only as argon2id hashes, refresh
// tokens and action codes only as hashes; the folder and everything in it
// are for the owner only. Refusals throw AccountError; a
// failing database file throws DatabaseError. Several stores may open one
// folder at once (each from its own thread).
class AccountStore {
public:
    // Seconds since the epoch; tests replace it to move time forward.
    using Clock = std::function<qint64()>;
    static constexpr qint64 identityTokenLifetime = 3600;
    static constexpr int minimumPasswordLength = 6;

    explicit AccountStore(const QString& folder, Clock clock = systemClock,
                          PasswordCost passwordCost = PasswordCost::production());
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // The slow half of the password work, kept apart so that it can run on
    // a worker while the store's thread goes on with other calls: each flow
    // below that takes a password is also offered as a check before the
    // hashing and a step after it, which checks again what may have changed.
    static QString hashPassword(const QString& password, const PasswordCost& cost);
    static PasswordCheck checkPassword(const QString& storedHash, const QString& password);
    const PasswordCost& passwordCost() const { return passwordCost_; }

    AccountSession signUp(const QString& email, const QString& password);
    void checkSignUp(const QString& email, const QString& password) const;
    AccountSession signUpWithHash(const QString& email, const QString& hash);
    // Refused with "too-many-requests" for a while after repeated failures
    // for one address (see SignInThrottle).
    AccountSession signIn(const QString& email, const QString& password);
    // The hash the password is to be checked against (empty for an account
    // without a password); an unknown address counts as a failure.
    QString signInHash(const QString& email);
    AccountSession finishSignIn(const QString& email, const PasswordCheck& check);
    // The claims of a token this store signed, unexpired at `now` and issued
    // no earlier than the account's sessions last ended (password change or
    // reset, unlink, ...); throws AccountError "invalid-token",
    // "expired-token" or "revoked-token" otherwise.
    IdentityClaims verifyToken(const QString& token, qint64 now) const;
    // A new identity token; the given refresh token is spent and a new one returned.
    AccountSession refresh(const QString& refreshToken);
    // Revokes the refresh token; an unknown one is already as good as revoked.
    void signOut(const QString& refreshToken);
    std::optional<Account> account(const QString& uid) const;

    // Google: signs in the account holding this Google id, else the account
    // with the same verified e-mail (Google is added to its providers), else
    // a new one. An account with that address that was never verified is
    // first taken from whoever made it: its password, sessions and codes end.
    AccountSession signInWithGoogle(const GoogleProfile& profile);
    // Adds Google to a signed-in account; refused when another account holds
    // that Google id, and unless the last sign-in is recent. When Google
    // vouches for the account's own address and the account never verified
    // it, the account is taken from its maker as above.
    AccountSession linkGoogle(const QString& uid, const GoogleProfile& profile);
    // Removes a sign-in method with its credential and ends the sessions it opened.
    void unlink(const QString& uid, const QString& provider);
    // Confirms the account by its password; later sensitive changes count as recent.
    void reauthenticate(const QString& uid, const QString& email, const QString& password);
    QString reauthenticationHash(const QString& uid, const QString& email) const;
    void finishReauthentication(const QString& uid, const PasswordCheck& check);
    // Sets a new password (adding the password provider when missing);
    // refused unless the last sign-in is recent. Ends every session of the
    // account, so each device signs in again with the new password.
    void updatePassword(const QString& uid, const QString& newPassword);
    void checkPasswordUpdate(const QString& uid, const QString& newPassword) const;
    void updatePasswordHash(const QString& uid, const QString& hash);
    void updateProfile(const QString& uid, const std::optional<QString>& displayName,
                       const std::optional<QString>& photoUrl);
    // Ends every session of the account and refuses the identity tokens
    // issued so far: its owner asked for its deletion. An unknown uid is ignored.
    void endAllSessions(const QString& uid);

    // Account mails, written to the outbox with a one-time code in their link.
    void sendEmailVerification(const QString& uid, const MailSettings& settings);
    void sendPasswordResetEmail(const QString& email, const MailSettings& settings);
    void verifyBeforeUpdateEmail(const QString& uid, const QString& newEmail, const MailSettings& settings);
    // Spends a code: a reset code sets the new password; a verification or
    // e-mail change code applies it. Spent, unknown or expired codes are refused.
    void confirmPasswordReset(const QString& code, const QString& newPassword);
    void checkPasswordReset(const QString& code, const QString& newPassword) const;
    void resetPasswordHash(const QString& code, const QString& hash);
    // Once the account's change is committed, the user's profile in the
    // documents beside the accounts becomes active (see ProfileActivation);
    // a failure to write it throws DatabaseError.
    void applyActionCode(const QString& code);
    // Removes the mail codes that have expired; live ones stay.
    void purgeExpiredCodes();
    // The profiles are activated in this open store instead of through a
    // connection of the accounts' own; it must outlive the accounts.
    void activateProfilesIn(DocumentStore& documents);

    // Seconds after which an action code is refused.
    static constexpr qint64 actionCodeLifetime = 3600;
    // Seconds a sign-in counts as recent for sensitive changes.
    static constexpr qint64 recentSignInWindow = 300;

    static qint64 systemClock();
    // The accounts file a folder of accounts holds.
    static QString fileIn(const QString& folder);

private:
    // An account with what only the store sees: its password hash, Google id and last sign-in.
    struct Stored;
    std::optional<Stored> storedWhere(const char* column, const QString& key) const;
    Stored storedOrThrow(const QString& uid) const;
    AccountSession startSession(const Account& account, const QString& provider);
    void recordSignIn(const QString& uid);
    void requireRecentSignIn(const Stored& stored) const;
    void checkThrottle(const QString& key) const;
    void writeProviders(const QString& uid, const QStringList& providers);
    void takeFromMaker(Account& account);
    // Ends the account's sessions, or only those a sign-in method opened.
    void endSessions(const QString& uid, const std::optional<QString>& provider = std::nullopt);
    void sendActionMail(ActionKind kind, const QString& uid, const QString& to, const MailSettings& settings);

    Clock clock_;
    PasswordCost passwordCost_;
    std::unique_ptr<SqliteConnection> connection_;
    std::unique_ptr<IdentityTokenSigner> signer_;
    std::unique_ptr<ActionCodes> actionCodes_;
    std::unique_ptr<MailOutbox> outbox_;
    std::unique_ptr<SignInThrottle> throttle_;
    std::unique_ptr<ProfileActivation> profiles_;
};

}  // namespace backend
