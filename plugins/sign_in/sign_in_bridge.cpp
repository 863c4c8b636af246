/*
 * Carries out the app's account operations against the account store and keeps the session that
 * results. Work for the store goes through onAccounts(), password hashing goes to the thread pool,
 * and sign-ins end in startSession(), which stores the refresh token, sets session_ and publishes
 * the account; forgetSession() undoes this. Other calls can run while a coroutine waits, so uids
 * and tokens are copied from session_ before the first wait. Answers are dropped once the bridge
 * is gone. Signing in at Google is a separate step whose credential is then passed to
 * signInWithGoogle() or linkWithGoogle().
 */
#include "plugins/sign_in/sign_in_bridge.h"

#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>

#include "backend/accounts/google_user_info.h"
#include "backend/documents_file.h"
#include "engine/async/background_task.h"
#include "engine/async/detach.h"

Q_LOGGING_CATEGORY(signInLog, "tavok.sign_in")

namespace plugins {

using backend::AccountSession;
using backend::AccountStore;
using engine::SignInError;

namespace {

const QString passwordProvider = QStringLiteral("password");
const QString googleProvider = QStringLiteral("google.com");

// An identity token is renewed this many seconds before it expires.
constexpr qint64 renewalMargin = 300;

// In seconds, the unit in which expiresAt, renewalMargin and the token lifetime are added and
// compared.
qint64 now() {
    return QDateTime::currentSecsSinceEpoch();
}

// The fields are matched by position, so their order must follow engine::SignInAccount.
engine::SignInAccount toSignInAccount(const backend::Account& account) {
    return {account.uid,      account.email,       account.emailVerified, account.displayName,
            account.photoUrl, account.phoneNumber, account.providers};
}

SignInError noCurrentUser() {
    return SignInError(QStringLiteral("no-current-user"), QStringLiteral("Nobody is signed in."));
}

// True for refusals that mean the session is over for good.
bool endsSession(const SignInError& error) {
    // Other refusals leave the session alone: renewSession() and reload() pass them on unchanged.
    return error.code() == QLatin1String("invalid-refresh-token") ||
           error.code() == QLatin1String("user-not-found");
}

// The account of a uid, read on the accounts thread.
backend::Account accountOf(AccountStore& store, const QString& uid) {
    // The code "user-not-found" matters: endsSession() recognises it, and so reload() signs out a
    // user whose account was deleted.
    auto account = store.account(uid);
    if (!account)
        throw SignInError(QStringLiteral("user-not-found"), QStringLiteral("The account no longer exists."));
    return *account;
}

// The answer, given to the caller in the same turn of the loop as it is
// checked that the bridge is still there; a caller whose bridge went while
// the answer was on its way is never resumed.
template <class T>
QCoro::Task<T> answerWhileAlive(engine::Completer<T> answer, std::weak_ptr<char> alive) {
    // A coroutine lambda reads its captures from the lambda object, so that object is a named
    // local that lives on in this frame while the inner task waits.
    const auto stayWhenGone = [&alive]() -> QCoro::Task<> {
        if (!alive.expired()) co_return;
        // Nobody completes this one, so waiting on it leaves the caller suspended for good.
        engine::Completer<void> never;
        auto waiting = never.future();
        co_await waiting;
    };
    auto answered = answer.future();
    // A void result cannot be held in a variable, hence the two branches; both look at the bridge
    // after the answer has arrived.
    if constexpr (std::is_void_v<T>) {
        co_await answered;
        auto staying = stayWhenGone();
        co_await staying;
    } else {
        T value = co_await answered;
        auto staying = stayWhenGone();
        co_await staying;
        co_return value;
    }
}

}  // namespace

// Wraps tasks that know nothing of the bridge, such as secret storage and the thread pool. The
// task itself runs to its end even when the bridge goes, so a token being written is still
// written; its result is then discarded.
template <class T>
QCoro::Task<T> SignInBridge::whileAlive(QCoro::Task<T> task) {
    engine::Completer<T> result;
    // The relay captures nothing and takes everything as parameters, because those are kept in the
    // coroutine's frame, while captures would vanish with the lambda when whileAlive() returns.
    auto relay = [](QCoro::Task<T> work, engine::Completer<T> done,
                    std::weak_ptr<char> alive) -> QCoro::Task<> {
        std::exception_ptr error;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await work;
                if (!alive.expired()) done.complete();
            } else {
                T value = co_await work;
                if (!alive.expired()) done.complete(std::move(value));
            }
        } catch (...) {
            // Errors take the same road as results: they are held here and reach the waiting
            // caller if the bridge still exists.
            error = std::current_exception();
        }
        if (error && !alive.expired()) done.completeError(error);
    };
    engine::detach(relay(std::move(task), result, lifetime_));
    return answerWhileAlive(result, lifetime_);
}

// Runs the work on the back end with the account store as its argument. The work runs on another
// thread and may outlast the call, so the callers capture copies, not the bridge or its members.
template <class T, class Work>
QCoro::Task<T> SignInBridge::onAccounts(Work work) {
    return backend_->run<T>(&alive_, [work = std::move(work)](backend::BackendStores& stores) mutable {
        return work(stores.accounts());
    });
}

SignInBridge::SignInBridge(std::shared_ptr<backend::BackendThread> backend,
                           std::shared_ptr<engine::SecureStoragePlugin> secrets, Google google)
    : backend_(std::move(backend)), secrets_(std::move(secrets)), google_(std::move(google)) {}

// Starts a back end over the given folder, with the documents file inside it, and then builds the
// bridge as the other constructor does.
SignInBridge::SignInBridge(QString accountsFolder, std::shared_ptr<engine::SecureStoragePlugin> secrets,
                           Google google)
    : SignInBridge(
          backend::startBackend({.documentsFile = QDir(accountsFolder).filePath(backend::documentsFileName),
                                 .dataFolder = accountsFolder}),
          std::move(secrets), std::move(google)) {}

SignInBridge::~SignInBridge() = default;

void SignInBridge::onCallerChanged(std::function<void(const QString&)> listener) {
    // Replaces an earlier listener. It is not called at once; it first hears of a user at the next
    // publish().
    callerChanged_ = std::move(listener);
}

const QString& SignInBridge::signedInUid() const {
    // The result refers into session_, which can be replaced or reset during a wait; callers
    // therefore copy it before they suspend.
    if (!session_) throw noCurrentUser();
    return session_->tokens.uid;
}

// Ends in one of three ways: the stored token is renewed and a session starts, the token is
// refused and forgotten, or another failure leaves it stored for a later run with nobody signed in
// for now.
QCoro::Task<> SignInBridge::restoreSession() {
    std::optional<QString> stored;
    try {
        auto reading = whileAlive(secrets_->read(QString::fromLatin1(refreshTokenKey)));
        stored = co_await reading;
    } catch (const std::exception& error) {
        // A failed read goes on like an empty one, since stored is still unset.
        qCWarning(signInLog) << "The stored session cannot be read:" << error.what();
    }
    if (!stored || stored->isEmpty()) {
        // Published even though nobody was signed in before, so that listeners get a first value
        // and know the restore is over.
        publish(std::nullopt);
        co_return;
    }
    // C++ does not allow co_await inside a catch block, so the handler sets this flag and the
    // forgetting follows after it.
    bool ended = false;
    try {
        auto refreshing = onAccounts<AccountSession>(
            [token = *stored](AccountStore& store) { return store.refresh(token); });
        // The renewed session brings its own refresh token, and startSession() stores it over the
        // old one.
        AccountSession session = co_await refreshing;
        auto starting = startSession(std::move(session));
        co_await starting;
        qCInfo(signInLog) << "Session restored";
    } catch (const SignInError& error) {
        // A session ended elsewhere (password changed, signed out) is forgotten here too.
        qCInfo(signInLog) << "The stored session has ended:" << error.code();
        ended = true;
    } catch (const std::exception& error) {
        // The token may still be good once the accounts file can be read again: keep it.
        qCWarning(signInLog) << "The session cannot be restored now:" << error.what();
        publish(std::nullopt);
    }
    if (ended) {
        auto forgetting = forgetSession();
        co_await forgetting;
    }
}

engine::Stream<std::optional<engine::SignInAccount>> SignInBridge::accountChanges() {
    return account_.stream();
}

std::optional<engine::SignInAccount> SignInBridge::currentAccount() const {
    // The value is nested: the outer optional is empty until the first publish(), the inner one
    // when nobody is signed in. Both come out as nothing.
    return account_.value().value_or(std::nullopt);
}

void SignInBridge::publish(std::optional<engine::SignInAccount> account) {
    // An empty uid tells the listener that nobody is signed in.
    const QString uid = account ? account->uid : QString();
    // Called on each publish and before the stream, so the new caller is known by the time stream
    // listeners react.
    if (callerChanged_) callerChanged_(uid);
    // The stream gets real changes and the very first value. A reload() that finds the account as
    // it was adds nothing.
    if (account_.hasValue() && *account_.value() == account) return;
    account_.add(std::move(account));
}

// Keeps the session, stores its refresh token and tells everyone who is signed in.
QCoro::Task<engine::SignInOutcome> SignInBridge::startSession(AccountSession session) {
    // The account is read and the token stored before session_ changes, so a failure in either
    // step leaves the earlier session and the published account as they were.
    const QString uid = session.uid;
    auto reading = onAccounts<backend::Account>([uid](AccountStore& store) { return accountOf(store, uid); });
    const backend::Account account = co_await reading;
    auto storing = whileAlive(secrets_->write(QString::fromLatin1(refreshTokenKey), session.refreshToken));
    co_await storing;
    // Built before the session is moved away in the next statement, because it copies fields from
    // it.
    engine::SignInOutcome outcome{toSignInAccount(account), session.isNewUser, session.profile,
                                  session.provider};
    // With a lifetime of 3600 seconds, a session started at 10000 expires at 13600, and idToken()
    // renews it from 13300 on.
    session_ = Session{std::move(session), now() + AccountStore::identityTokenLifetime};
    publish(outcome.account);
    co_return outcome;
}

QCoro::Task<> SignInBridge::forgetSession() {
    // Goes first, so calls made while the token is being removed already find nobody signed in.
    session_.reset();
    try {
        auto removing = whileAlive(secrets_->remove(QString::fromLatin1(refreshTokenKey)));
        co_await removing;
    } catch (const std::exception& error) {
        // Logged and not thrown: the account must be published as signed out even when the stored
        // token cannot be removed.
        qCWarning(signInLog) << "The stored session cannot be removed:" << error.what();
    }
    publish(std::nullopt);
}

// Hashing takes a noticeable time on purpose: it runs on the thread pool,
// between a check and a step on the back end's thread, which serves every
// other call meanwhile.
QCoro::Task<QString> SignInBridge::hashedAfter(std::function<void(AccountStore&)> check, QString password) {
    // A check that throws ends the call before any hashing is done. The cost is read in the same
    // visit to the store.
    auto checking = onAccounts<backend::PasswordCost>([check = std::move(check)](AccountStore& store) {
        check(store);
        return store.passwordCost();
    });
    const backend::PasswordCost cost = co_await checking;
    auto hashing = whileAlive(
        engine::backgroundTask([password, cost] { return AccountStore::hashPassword(password, cost); }));
    QString hash = co_await hashing;
    co_return hash;
}

QCoro::Task<backend::PasswordCheck> SignInBridge::checked(QString storedHash, QString password) {
    // The comparison needs the stored hash and the password but not the store, so it can run on
    // the pool with copies of both.
    auto checking = whileAlive(engine::backgroundTask(
        [storedHash, password] { return AccountStore::checkPassword(storedHash, password); }));
    backend::PasswordCheck check = co_await checking;
    co_return check;
}

QCoro::Task<engine::SignInOutcome> SignInBridge::signInWithEmail(QString email, QString password) {
    // Three steps: fetch the stored hash, compare on the thread pool, then let the store finish
    // the sign-in.
    auto reading = onAccounts<QString>([email](AccountStore& store) { return store.signInHash(email); });
    const QString storedHash = co_await reading;
    auto checking = checked(storedHash, password);
    const backend::PasswordCheck check = co_await checking;
    // The result is passed on unexamined, good or bad; a wrong password has to be refused by the
    // store.
    auto signingIn = onAccounts<AccountSession>(
        [email, check](AccountStore& store) { return store.finishSignIn(email, check); });
    AccountSession session = co_await signingIn;
    // Set before startSession(), which copies the provider into the outcome and keeps it for
    // signInProvider().
    session.provider = passwordProvider;
    auto starting = startSession(std::move(session));
    engine::SignInOutcome outcome = co_await starting;
    co_return outcome;
}

QCoro::Task<engine::SignInOutcome> SignInBridge::createAccount(QString email, QString password) {
    // The address and password are checked first, so a refused sign-up costs no hashing.
    auto hashing =
        hashedAfter([email, password](AccountStore& store) { store.checkSignUp(email, password); }, password);
    const QString hash = co_await hashing;
    auto signingUp = onAccounts<AccountSession>(
        [email, hash](AccountStore& store) { return store.signUpWithHash(email, hash); });
    AccountSession session = co_await signingUp;
    session.isNewUser = true;
    session.provider = passwordProvider;
    auto starting = startSession(std::move(session));
    engine::SignInOutcome outcome = co_await starting;
    co_return outcome;
}

QCoro::Task<engine::SignInOutcome> SignInBridge::signInWithGoogle(engine::GoogleCredential credential) {
    // The back end asks Google who holds the token; nothing the app says about the account counts.
    auto signingIn = onAccounts<AccountSession>([endpoint = google_.flow.userInfoEndpoint.toString(),
                                                 token = credential.accessToken](AccountStore& store) {
        return store.signInWithGoogle(backend::GoogleUserInfo(endpoint).fetch(token));
    });
    // Unlike in the password calls, isNewUser and provider stay as the store returned them.
    AccountSession session = co_await signingIn;
    auto starting = startSession(std::move(session));
    engine::SignInOutcome outcome = co_await starting;
    co_return outcome;
}

QCoro::Task<engine::SignInOutcome> SignInBridge::linkWithGoogle(engine::GoogleCredential credential) {
    // The uid is fixed here, so the link goes to the user who asked for it even if the session
    // changes meanwhile.
    const QString uid = signedInUid();
    auto linking = onAccounts<AccountSession>([uid, endpoint = google_.flow.userInfoEndpoint.toString(),
                                               token = credential.accessToken](AccountStore& store) {
        AccountSession linked = store.linkGoogle(uid, backend::GoogleUserInfo(endpoint).fetch(token));
        // The current sign-in goes on, unless the link ended it; otherwise
        // the session the link opened is not needed.
        if (!linked.endedOtherSessions) {
            // Revokes the session the link opened and empties its tokens, so that they are not
            // handed on.
            store.signOut(linked.refreshToken);
            linked.idToken.clear();
            linked.refreshToken.clear();
        }
        return linked;
    });
    AccountSession linked = co_await linking;
    // Copied now because the session may be moved into startSession() below.
    const QVariantMap profile = linked.profile;
    // When the link ended the other sessions, the one held here is among them and its refresh
    // token is no use; the new session takes its place.
    if (linked.endedOtherSessions) {
        // Google showed who owns the address: its sign-in is the session from now on.
        auto starting = startSession(std::move(linked));
        engine::SignInOutcome outcome = co_await starting;
        co_return engine::SignInOutcome{outcome.account, false, profile, googleProvider};
    }
    // The session stays and the account has changed, so it is read again and published with its
    // new provider.
    auto reloading = reload();
    co_await reloading;
    co_return engine::SignInOutcome{*currentAccount(), false, profile, googleProvider};
}

QCoro::Task<> SignInBridge::reauthenticate(QString email, QString password) {
    // Confirms the password for the current user. Neither session_ nor the published account
    // changes.
    const QString uid = signedInUid();
    auto reading = onAccounts<QString>(
        [uid, email](AccountStore& store) { return store.reauthenticationHash(uid, email); });
    const QString storedHash = co_await reading;
    auto checking = checked(storedHash, password);
    const backend::PasswordCheck check = co_await checking;
    auto confirming =
        onAccounts<void>([uid, check](AccountStore& store) { store.finishReauthentication(uid, check); });
    co_await confirming;
}

QCoro::Task<> SignInBridge::unlink(QString providerId) {
    const QString uid = signedInUid();
    auto unlinking =
        onAccounts<void>([uid, providerId](AccountStore& store) { store.unlink(uid, providerId); });
    co_await unlinking;
    // The store changed the account's providers; reading it again brings the published account
    // into line.
    auto reloading = reload();
    co_await reloading;
}

// Returns the token at hand while it is fresh, and renews it first when asked to or when it is
// close to expiry. A call that arrives during a renewal waits for that one, even with
// forceRefresh.
QCoro::Task<QString> SignInBridge::idToken(bool forceRefresh) {
    if (!session_) throw noCurrentUser();
    if (renewing_) {
        // The refresh token works once: a renewal under way serves every
        // caller, else the second to spend it would fail and sign the user out.
        auto renewed = renewing_->future();
        // Throws what the renewal threw, so waiting callers see the same failure as the one who
        // started it.
        co_await std::move(renewed);
    } else if (forceRefresh || now() >= session_->expiresAt - renewalMargin) {
        engine::Completer<void> renewal;
        // Set before the first wait; a call that comes in during the renewal must find it.
        renewing_ = renewal;
        std::exception_ptr failure;
        try {
            auto renewing = renewSession();
            co_await std::move(renewing);
        } catch (...) {
            // Caught so that renewing_ is cleared and the waiting callers are released on failure
            // too; otherwise they would wait forever.
            failure = std::current_exception();
        }
        // Cleared before the waiting callers are told, so a new call from one of them starts
        // afresh and does not join a finished renewal.
        renewing_.reset();
        if (failure) {
            renewal.completeError(failure);
            std::rethrow_exception(failure);
        }
        renewal.complete();
    }
    // Looked at again because the session may have been dropped during the wait.
    if (!session_) throw noCurrentUser();
    // A copy: QCoro's co_return moves from a member it is handed.
    const QString token = session_->tokens.idToken;
    co_return token;
}

// Drops the session and then throws the refusal that ended it, so it does not return normally and
// the caller still learns the cause.
QCoro::Task<> SignInBridge::forgetEndedSession(std::exception_ptr ended) {
    auto forgetting = forgetSession();
    co_await forgetting;
    std::rethrow_exception(ended);
}

QCoro::Task<> SignInBridge::renewSession() {
    // Needs a session, which idToken() has checked. The token is copied because session_ can
    // change during the wait.
    const QString refreshToken = session_->tokens.refreshToken;
    std::exception_ptr ended;
    try {
        auto refreshing = onAccounts<AccountSession>(
            [refreshToken](AccountStore& store) { return store.refresh(refreshToken); });
        AccountSession renewed = co_await refreshing;
        // The new refresh token is stored before session_ takes it over: the old one is spent, and
        // a restart would need the new one.
        auto storing =
            whileAlive(secrets_->write(QString::fromLatin1(refreshTokenKey), renewed.refreshToken));
        co_await storing;
        session_ = Session{std::move(renewed), now() + AccountStore::identityTokenLifetime};
    } catch (const SignInError& error) {
        // The session was ended elsewhere (a new password, a deleted account).
        if (!endsSession(error)) throw;
        ended = std::current_exception();
    }
    // Outside the handler, because co_await is not allowed within it.
    if (ended) {
        auto forgetting = forgetEndedSession(ended);
        co_await forgetting;
    }
}

QCoro::Task<QString> SignInBridge::signInProvider() {
    if (!session_) throw noCurrentUser();
    // A copy for the same reason as in idToken(): returning the member itself would empty it in
    // the session.
    const QString provider = session_->tokens.provider;
    co_return provider;
}

// Reads the signed-in account again and publishes it. A deleted account ends the session here, and
// the caller still gets the error.
QCoro::Task<> SignInBridge::reload() {
    const QString uid = signedInUid();
    std::exception_ptr ended;
    try {
        auto reading =
            onAccounts<backend::Account>([uid](AccountStore& store) { return accountOf(store, uid); });
        const backend::Account account = co_await reading;
        // Someone else may have signed in, or the user out, while the account was being read; an
        // answer for the old uid is then dropped.
        if (session_ && session_->tokens.uid == uid) publish(toSignInAccount(account));
    } catch (const SignInError& error) {
        if (!endsSession(error)) throw;
        ended = std::current_exception();
    }
    if (ended) {
        auto forgetting = forgetEndedSession(ended);
        co_await forgetting;
    }
}

QCoro::Task<> SignInBridge::updatePassword(QString newPassword) {
    const QString uid = signedInUid();
    // The store judges the new password before it is hashed, and gets the finished hash in a
    // second visit.
    auto hashing =
        hashedAfter([uid, newPassword](AccountStore& store) { store.checkPasswordUpdate(uid, newPassword); },
                    newPassword);
    const QString hash = co_await hashing;
    auto updating =
        onAccounts<void>([uid, hash](AccountStore& store) { store.updatePasswordHash(uid, hash); });
    co_await updating;
}

QCoro::Task<> SignInBridge::updateProfile(std::optional<QString> displayName,
                                          std::optional<QString> photoUrl) {
    const QString uid = signedInUid();
    // Unset values are passed on as unset, so the store can tell "not given" from an empty text.
    auto updating = onAccounts<void>([uid, displayName, photoUrl](AccountStore& store) {
        store.updateProfile(uid, displayName, photoUrl);
    });
    co_await updating;
    auto reloading = reload();
    co_await reloading;
}

backend::MailSettings SignInBridge::mailSettings(const engine::EmailActionSettings& settings) const {
    // Callers build this before the work leaves for the back end, so a later setLanguageCode()
    // does not alter a mail already asked for.
    return {settings.continueUrl, languageCode_};
}

QCoro::Task<> SignInBridge::verifyBeforeUpdateEmail(QString newEmail, engine::EmailActionSettings settings) {
    const QString uid = signedInUid();
    auto sending = onAccounts<void>([uid, newEmail, mail = mailSettings(settings)](AccountStore& store) {
        store.verifyBeforeUpdateEmail(uid, newEmail, mail);
    });
    // Nothing is published afterwards; the account is read again in applyActionCode() or by an
    // explicit reload().
    co_await sending;
}

QCoro::Task<> SignInBridge::sendEmailVerification(engine::EmailActionSettings settings) {
    const QString uid = signedInUid();
    auto sending = onAccounts<void>([uid, mail = mailSettings(settings)](AccountStore& store) {
        store.sendEmailVerification(uid, mail);
    });
    co_await sending;
}

QCoro::Task<> SignInBridge::sendPasswordResetEmail(QString email, engine::EmailActionSettings settings) {
    // Needs no session, unlike the other mails: the address names the account.
    auto sending = onAccounts<void>([email, mail = mailSettings(settings)](AccountStore& store) {
        store.sendPasswordResetEmail(email, mail);
    });
    co_await sending;
}

QCoro::Task<> SignInBridge::confirmPasswordReset(QString code, QString newPassword) {
    // The code stands in for a session here. It is checked together with the password before
    // hashing and passed again with the hash. Nobody gets signed in by this.
    auto hashing =
        hashedAfter([code, newPassword](AccountStore& store) { store.checkPasswordReset(code, newPassword); },
                    newPassword);
    const QString hash = co_await hashing;
    auto confirming =
        onAccounts<void>([code, hash](AccountStore& store) { store.resetPasswordHash(code, hash); });
    co_await confirming;
}

QCoro::Task<> SignInBridge::applyActionCode(QString code) {
    auto applying = onAccounts<void>([code](AccountStore& store) { store.applyActionCode(code); });
    co_await applying;
    // The code may have changed the signed-in account, so that is read again. Without a session
    // reload() would throw, although the code was applied.
    if (session_) {
        auto reloading = reload();
        co_await reloading;
    }
}

void SignInBridge::setLanguageCode(QString code) {
    languageCode_ = std::move(code);
}

QCoro::Task<> SignInBridge::signOut() {
    // Without a session the revoking is skipped but the forgetting is not: restoreSession() may
    // have left a token in storage that must go now.
    if (session_) {
        const QString refreshToken = session_->tokens.refreshToken;
        try {
            auto revoking =
                onAccounts<void>([refreshToken](AccountStore& store) { store.signOut(refreshToken); });
            co_await revoking;
        } catch (const std::exception& error) {
            // Signing out here must work even when the accounts file cannot be written.
            qCWarning(signInLog) << "The session could not be revoked:" << error.what();
        }
    }
    auto forgetting = forgetSession();
    co_await forgetting;
}

QCoro::Task<> SignInBridge::registerGoogleProvider(QString clientId) {
    google_.flow.clientId = std::move(clientId);
    // The flow took a copy of the settings, so it is dropped and the next googleSignIn() builds
    // one with the new client id. Dropping it cancels a sign-in still running.
    googleFlow_.reset();
    co_return;
}

QCoro::Task<std::optional<engine::GoogleAccount>> SignInBridge::googleSignIn() {
    // Checked before the flow is created, so that no browser opens without a client id.
    if (google_.flow.clientId.isEmpty())
        throw SignInError(QStringLiteral("operation-not-allowed"),
                          QStringLiteral("Google sign-in is not set up for this installation."));
    if (!googleFlow_)
        googleFlow_ = std::make_unique<GoogleInstalledAppFlow>(google_.flow, google_.openBrowser);
    auto signingIn = googleFlow_->signIn();
    std::optional<engine::GoogleAccount> account = co_await signingIn;
    // A declined or cancelled attempt leaves the earlier Google account in place. No session
    // starts here.
    if (account) googleAccount_ = account;
    co_return account;
}

std::optional<engine::GoogleAccount> SignInBridge::googleCurrentAccount() const {
    return googleAccount_;
}

QCoro::Task<> SignInBridge::googleSignOut() {
    // Ends a sign-in still open in the browser and forgets the Google account; the session of the
    // app itself goes on.
    if (googleFlow_) googleFlow_->cancel();
    googleAccount_.reset();
    co_return;
}

}  // namespace plugins
