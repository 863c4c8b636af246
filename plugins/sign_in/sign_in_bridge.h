#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "backend/accounts/account_store.h"
#include "backend/backend_thread.h"
#include "engine/async/completer.h"
#include "engine/async/value_subject.h"
#include "engine/plugins/secure_storage_plugin.h"
#include "engine/plugins/sign_in_plugin.h"
#include "plugins/sign_in/google_installed_app_flow.h"

namespace plugins {

// The accounts of this machine as the logic reaches them. The session's
// refresh token is kept in secure storage, so a restart restores the
// sign-in; the identity token lives in memory only and is renewed shortly
// before it expires.
class SignInBridge : public engine::SignInPlugin {
public:
    struct Google {
        GoogleInstalledAppFlow::Config flow;
        std::function<bool(const QUrl&)> openBrowser;
    };

    // The accounts are the back end's, which the other bridges share.
    SignInBridge(std::shared_ptr<backend::BackendThread> backend,
                 std::shared_ptr<engine::SecureStoragePlugin> secrets, Google google);
    // Starts a back end of its own over the accounts folder.
    SignInBridge(QString accountsFolder, std::shared_ptr<engine::SecureStoragePlugin> secrets, Google google);
    ~SignInBridge() override;

    // Called with the signed-in uid (empty when nobody is) before the logic
    // hears of the change, so the database and file bridges already act for them.
    void onCallerChanged(std::function<void(const QString& uid)> listener);
    // Restores the stored session; the logic's first account value comes after it.
    QCoro::Task<> restoreSession();

    engine::Stream<std::optional<engine::SignInAccount>> accountChanges() override;
    std::optional<engine::SignInAccount> currentAccount() const override;

    QCoro::Task<engine::SignInOutcome> signInWithEmail(QString email, QString password) override;
    QCoro::Task<engine::SignInOutcome> createAccount(QString email, QString password) override;
    QCoro::Task<engine::SignInOutcome> signInWithGoogle(engine::GoogleCredential credential) override;
    QCoro::Task<engine::SignInOutcome> linkWithGoogle(engine::GoogleCredential credential) override;
    QCoro::Task<> reauthenticate(QString email, QString password) override;
    QCoro::Task<> unlink(QString providerId) override;

    QCoro::Task<QString> idToken(bool forceRefresh) override;
    QCoro::Task<QString> signInProvider() override;
    QCoro::Task<> reload() override;

    QCoro::Task<> updatePassword(QString newPassword) override;
    QCoro::Task<> updateProfile(std::optional<QString> displayName, std::optional<QString> photoUrl) override;
    QCoro::Task<> verifyBeforeUpdateEmail(QString newEmail, engine::EmailActionSettings settings) override;
    QCoro::Task<> sendEmailVerification(engine::EmailActionSettings settings) override;
    QCoro::Task<> sendPasswordResetEmail(QString email, engine::EmailActionSettings settings) override;
    QCoro::Task<> confirmPasswordReset(QString code, QString newPassword) override;
    QCoro::Task<> applyActionCode(QString code) override;
    void setLanguageCode(QString code) override;
    QCoro::Task<> signOut() override;

    QCoro::Task<> registerGoogleProvider(QString clientId) override;
    QCoro::Task<std::optional<engine::GoogleAccount>> googleSignIn() override;
    std::optional<engine::GoogleAccount> googleCurrentAccount() const override;
    QCoro::Task<> googleSignOut() override;

    // The key under which the refresh token is kept.
    static constexpr auto refreshTokenKey = "session.refreshToken";

private:
    struct Session {
        backend::AccountSession tokens;
        qint64 expiresAt = 0;  // seconds since the epoch
    };

    // Runs the work on the accounts, on the back end's thread (password
    // hashing is slow on purpose: the UI loop must not wait for it). Its
    // answer comes back as an event of the UI loop, or never, when this
    // bridge is gone by then.
    template <class T, class Work>
    QCoro::Task<T> onAccounts(Work work);
    // The secure storage's answer, or never, when this bridge is gone by then.
    template <class T>
    QCoro::Task<T> whileAlive(QCoro::Task<T> task);
    QCoro::Task<engine::SignInOutcome> startSession(backend::AccountSession session);
    // The password hashed on the thread pool once check passed on the back end.
    QCoro::Task<QString> hashedAfter(std::function<void(backend::AccountStore&)> check, QString password);
    QCoro::Task<backend::PasswordCheck> checked(QString storedHash, QString password);
    QCoro::Task<> forgetSession();
    // A session ended elsewhere (a new password, a deleted account): forgets
    // it here too, then fails with the error that said so.
    QCoro::Task<> forgetEndedSession(std::exception_ptr ended);
    // Spends the refresh token for a new identity token and keeps the new refresh token.
    QCoro::Task<> renewSession();
    void publish(std::optional<engine::SignInAccount> account);
    const QString& signedInUid() const;
    backend::MailSettings mailSettings(const engine::EmailActionSettings& settings) const;

    std::shared_ptr<backend::BackendThread> backend_;
    QObject alive_;  // the back end's answers come back only while it is here
    std::shared_ptr<engine::SecureStoragePlugin> secrets_;
    Google google_;
    std::unique_ptr<GoogleInstalledAppFlow> googleFlow_;
    std::optional<engine::GoogleAccount> googleAccount_;
    std::function<void(const QString&)> callerChanged_;
    engine::ValueSubject<std::optional<engine::SignInAccount>> account_;
    std::optional<Session> session_;
    // The renewal under way, which every later caller awaits.
    std::optional<engine::Completer<void>> renewing_;
    QString languageCode_ = QStringLiteral("en");
    std::shared_ptr<char> lifetime_ = std::make_shared<char>();
};

}  // namespace plugins
