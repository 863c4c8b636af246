#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "engine/async/stream.h"
#include "engine/auth/sign_in_error.h"
#include "engine/plugin.h"

namespace engine {

// The signed-in account as the back end knows it.
struct SignInAccount {
    QString uid;
    QString email;
    bool emailVerified = false;
    QString displayName;
    QString photoUrl;
    QString phoneNumber;
    // "password", "google.com", in the order they were added.
    QStringList providers;

    bool operator==(const SignInAccount&) const = default;
};

// What a sign-in, sign-up or link gives besides the account.
struct SignInOutcome {
    SignInAccount account;
    bool isNewUser = false;
    // The provider's profile ("given_name", "family_name", "picture", ...); empty for e-mail.
    QVariantMap profile;
    QString providerId;
};

// The tokens a finished Google sign-in hands over; the back end checks them
// with Google itself, so nothing the app says about the account is trusted.
struct GoogleCredential {
    QString accessToken;
    QString idToken;
};

// An account picked in the Google sign-in flow.
struct GoogleAccount {
    QString id;
    QString email;
    QString displayName;
    QString photoUrl;
    GoogleCredential credential;
};

// Where the links of the back end's mails lead.
struct EmailActionSettings {
    QString continueUrl;
    bool handleCodeInApp = true;
    QString androidPackageName;
    bool androidInstallApp = false;
};

// Accounts: e-mail and password, Google, the mails with their one-time
// codes, and the identity token the functions want. Refusals throw
// SignInError with the back end's code ("wrong-password", ...).
class SignInPlugin : public Plugin {
public:
    // The account now (absent when nobody is signed in), then each change:
    // sign-in, sign-out, a reload that found changes.
    virtual Stream<std::optional<SignInAccount>> accountChanges() = 0;
    virtual std::optional<SignInAccount> currentAccount() const = 0;

    virtual QCoro::Task<SignInOutcome> signInWithEmail(QString email, QString password) = 0;
    virtual QCoro::Task<SignInOutcome> createAccount(QString email, QString password) = 0;
    virtual QCoro::Task<SignInOutcome> signInWithGoogle(GoogleCredential credential) = 0;
    virtual QCoro::Task<SignInOutcome> linkWithGoogle(GoogleCredential credential) = 0;
    // Confirms the signed-in account by its password before a sensitive change.
    virtual QCoro::Task<> reauthenticate(QString email, QString password) = 0;
    virtual QCoro::Task<> unlink(QString providerId) = 0;

    // The identity token of the signed-in account, a fresh one when asked or when it is about to expire.
    virtual QCoro::Task<QString> idToken(bool forceRefresh) = 0;
    // The provider of the current sign-in, from the identity token.
    virtual QCoro::Task<QString> signInProvider() = 0;
    virtual QCoro::Task<> reload() = 0;

    virtual QCoro::Task<> updatePassword(QString newPassword) = 0;
    virtual QCoro::Task<> updateProfile(std::optional<QString> displayName,
                                        std::optional<QString> photoUrl) = 0;
    virtual QCoro::Task<> verifyBeforeUpdateEmail(QString newEmail, EmailActionSettings settings) = 0;
    virtual QCoro::Task<> sendEmailVerification(EmailActionSettings settings) = 0;
    virtual QCoro::Task<> sendPasswordResetEmail(QString email, EmailActionSettings settings) = 0;
    virtual QCoro::Task<> confirmPasswordReset(QString code, QString newPassword) = 0;
    // Verifies an e-mail or confirms an e-mail change with the code of its mail.
    virtual QCoro::Task<> applyActionCode(QString code) = 0;
    // The language of later mails ("en", "ar", "fr").
    virtual void setLanguageCode(QString code) = 0;
    virtual QCoro::Task<> signOut() = 0;

    // The desktop Google sign-in: the login page opens in the browser and
    // answers on a loopback address. Registering names the OAuth client.
    virtual QCoro::Task<> registerGoogleProvider(QString clientId) = 0;
    // The picked account, or nothing when the user cancelled.
    virtual QCoro::Task<std::optional<GoogleAccount>> googleSignIn() = 0;
    virtual std::optional<GoogleAccount> googleCurrentAccount() const = 0;
    virtual QCoro::Task<> googleSignOut() = 0;
};

}  // namespace engine
