#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "engine/async/stream.h"
#include "engine/async/value_subject.h"
#include "engine/plugins/sign_in_plugin.h"
#include "models/provider_id.h"
#include "models/user.h"

// The signed-in account and its profile document "users/{uid}" for the whole
// app: sign-up and sign-in by e-mail or Google, linked providers, passwords,
// the account mails and sign-out. The values live in the app's services
// (AppServices), each made at its first use there.
//
// Failures: NoFirebaseUserException, FirebaseUserExistException,
// engine::SignInError (the back end's refusals, and ours with the message as
// the code), std::runtime_error with a message, or the database's errors.
class AuthService {
public:
    using Account = engine::SignInAccount;

    // The signed-in account, absent after a sign-out; no value until the
    // sign-in client has told its first state.
    static engine::ValueSubject<std::optional<Account>>& firebaseUserStream();
    // The signed-in user's profile document, live; absent when nobody is signed
    // in or the document has no data. A document that cannot be read is an error.
    static engine::ValueSubject<std::optional<User>>& userStream();
    // The profile while someone is signed in; nothing while nobody is.
    static engine::Stream<User> mustUserStream();

    // The uid of the current profile, absent when there is none.
    static std::optional<QString> uid();
    // The identity token; waits for a sign-in first when nobody is signed in,
    // at most AuthTokenType::signInWait(), then fails with "No user is signed in".
    static QCoro::Task<std::optional<QString>> token(bool forceRefresh = false);
    static bool isCurrentUserCache();

    static QCoro::Task<> emailSignIn(QString email, QString password);
    static QCoro::Task<> emailSignUp(QString email, QString firstName, QString lastName, QString password,
                                     QString phoneNumber);
    static QCoro::Task<> googleSignIn();
    static QCoro::Task<bool> userExists(QString email);

    static QCoro::Task<> updateUser(User user);
    static QCoro::Task<> updateImageUrl(QString url);
    static QCoro::Task<> setPassword(QString password);
    static QCoro::Task<> changePassword(QString oldPassword, QString newPassword);
    static QCoro::Task<> sendPasswordResetEmail(QString email);
    static QCoro::Task<> confirmPasswordReset(QString code, QString newPassword);
    // Verifies the address, or confirms its change, with the code of the
    // account mail; the signed-in account is read again after. Fails with
    // the back end's refusal of a used, expired or unknown code.
    static QCoro::Task<> applyActionCode(QString code);
    // The mail goes to the given account, else the signed-in one.
    static QCoro::Task<> sendEmailVerification(std::optional<Account> account = std::nullopt);

    static QCoro::Task<> linkWithGoogle();
    static QCoro::Task<> linkWithFacebook();
    static QCoro::Task<> unlinkProvider(ProviderId provider);
    // Flags the profile for deletion once the account has confirmed itself.
    static QCoro::Task<> deleteAccount(QString password);
    static QCoro::Task<> signOut();
    // The language of the account mails; the interface language by default.
    static QCoro::Task<> setLanguageCode(std::optional<QString> code = std::nullopt);

    // Writes the profile after a sign-in, sign-up or link, keeping what the
    // stored document already holds.
    static QCoro::Task<> _updateUserData(engine::SignInOutcome result,
                                         std::optional<engine::GoogleAccount> googleAccount = std::nullopt,
                                         std::optional<User> oldUser = std::nullopt);
    // Where the links of the account mails lead.
    static engine::EmailActionSettings _emailVerificationSettings();
};
