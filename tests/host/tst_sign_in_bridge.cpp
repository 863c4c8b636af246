/*
 * Drives the sign-in bridge over a real account back end, with Google and the browser replaced by
 * fakes. startBridge() opens a back end on the test's folder, attaches the secrets file and waits
 * until a kept session is restored. The tests then await the bridge's tasks and check the effects
 * from outside as well: in a second account store on the same folder, in the mails of the outbox
 * or in the secrets file. One-time codes travel through those mails, so a mail has to be sent
 * before its code can be read.
 */
#include <QDir>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtTest>

#include "backend/accounts/account_store.h"
#include "backend/backend_thread.h"
#include "backend/document_store.h"
#include "engine/auth/sign_in_error.h"
#include "plugins/secure_storage/secure_storage.h"
#include "plugins/sign_in/sign_in_bridge.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_browser.h"
#include "tests/support/fake_identity_provider.h"
#include "tests/support/quick_password_cost.h"
#include "tests/support/sign_in_errors.h"
#include "tests/support/stream_recorder.h"

using plugins::SignInBridge;

namespace {

const QString kEmail = QStringLiteral("nadia@example.dz");
const QString kPassword = QStringLiteral("first-Passw0rd");
const QString kNewPassword = QStringLiteral("second-Passw0rd");

// Builds the settings in a function so that the shared constant below can be const.
engine::EmailActionSettings mailSettings() {
    engine::EmailActionSettings settings;
    settings.continueUrl = QStringLiteral("https://tavok.app");
    return settings;
}
const engine::EmailActionSettings kMailSettings = mailSettings();

// Every message written through Qt's logging while a test runs.
QStringList capturedMessages;
// Qt takes a plain function as message handler, which is why the messages are gathered in a
// variable outside the class.
void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
    capturedMessages << message;
}

}  // namespace

// The sign-in bridge over the real account store (on a back end of its own)
// and an owner-only secrets file in a temporary folder. A "restart" is a
// second bridge on the same folders.
class SignInBridgeTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Raised by init() before each test, which gives it unused folder names under the one
    // temporary folder. Accounts and secrets of an earlier test are therefore not found.
    int run_ = 0;
    QString accounts_;
    QString secretsFile_;

    // A default Google value leaves the provider unconfigured. The storage is told not to ask the
    // desktop's key store, so the refresh token lands in the secrets file, where the tests can
    // read it.
    std::unique_ptr<SignInBridge> startBridge(SignInBridge::Google google = {}) {
        auto secrets = std::make_shared<plugins::SecureStorage>("tavok-test", secretsFile_, false);
        auto bridge = std::make_unique<SignInBridge>(
            backend::startBackend({.documentsFile = accounts_ + "/documents.sqlite",
                                   .dataFolder = accounts_,
                                   .passwordCost = testing::quickPasswordCost()}),
            secrets, std::move(google));
        // Waiting here lets callers look at currentAccount() straight away: a kept session is
        // already signed in when the bridge is returned.
        testing::awaitTask(bridge->restoreSession());
        return bridge;
    }

    // The one-time code of the newest mail in the outbox.
    QString codeOfLatestMail() const {
        const QDir outbox(accounts_ + "/outbox");
        // QDir::Time puts the newest first, so after several mails the code comes from the latest.
        const QStringList mails = outbox.entryList({"*.eml"}, QDir::Files, QDir::Time);
        if (mails.isEmpty()) return {};
        QFile mail(outbox.filePath(mails.first()));
        if (!mail.open(QIODevice::ReadOnly)) return {};
        static const QRegularExpression link(QStringLiteral("tavok://\\S+"));
        // Without a match the captured text is empty, and so are the URL and the code. Callers can
        // therefore check a single empty string for "no mail" and "no link".
        const QUrl url(link.match(QString::fromUtf8(mail.readAll())).captured());
        return QUrlQuery(url).queryItemValue("oobCode");
    }

private slots:
    void init() {
        ++run_;
        accounts_ = dir_.filePath(QString("accounts-%1").arg(run_));
        secretsFile_ = dir_.filePath(QString("secrets-%1/secrets.json").arg(run_));
    }

    void sessionSurvivesARestartAndEndsWithSignOut() {
        QString uid;
        {
            auto bridge = startBridge();
            QCOMPARE(bridge->currentAccount(), std::nullopt);
            const auto outcome = testing::awaitTask(bridge->createAccount(kEmail, kPassword));
            QVERIFY(outcome.isNewUser);
            uid = outcome.account.uid;
            QCOMPARE(bridge->currentAccount()->email, kEmail);
        }
        {
            // The first bridge is gone, so the account can only come back through what was kept in
            // the two folders.
            auto restarted = startBridge();
            QVERIFY(restarted->currentAccount());
            QCOMPARE(restarted->currentAccount()->uid, uid);
            QCOMPARE(testing::awaitTask(restarted->signInProvider()), QString("password"));
            testing::awaitTask(restarted->signOut());
            QCOMPARE(restarted->currentAccount(), std::nullopt);
        }
        auto afterSignOut = startBridge();
        QCOMPARE(afterSignOut->currentAccount(), std::nullopt);
        // The file itself is read here, because an empty currentAccount() would not show that the
        // refresh token was removed from disk.
        plugins::OwnerOnlyFile secrets(secretsFile_);
        QCOMPARE(secrets.read(SignInBridge::refreshTokenKey), std::nullopt);
    }

    void identityTokenIsTheSignedInAccounts() {
        auto bridge = startBridge();
        // Asking for a token with nobody signed in fails with a reason of its own instead of
        // giving an empty token.
        QCOMPARE(testing::signInFailureOf(bridge->idToken(false)), QString("no-current-user"));
        const auto outcome = testing::awaitTask(bridge->createAccount(kEmail, kPassword));
        // An independent store, given nothing but the folder, checks the tokens, so they do not
        // merely satisfy the bridge that handed them out.
        backend::AccountStore store(accounts_);
        const QString token = testing::awaitTask(bridge->idToken(false));
        QCOMPARE(store.verifyToken(token, QDateTime::currentSecsSinceEpoch()).uid, outcome.account.uid);
        // The argument true in the next line forces a renewal. The file is opened afresh before
        // and after it, so the comparison sees what is on disk each time.
        const auto storedBefore = plugins::OwnerOnlyFile(secretsFile_).read(SignInBridge::refreshTokenKey);
        const QString renewed = testing::awaitTask(bridge->idToken(true));
        // A renewal spends the refresh token; the new one is what a restart must find.
        const auto storedAfter = plugins::OwnerOnlyFile(secretsFile_).read(SignInBridge::refreshTokenKey);
        // Both have to exist and differ. An unchanged token would mean that the spent one was
        // still kept, and the next restart would lose the session.
        QVERIFY(storedBefore && storedAfter && *storedBefore != *storedAfter);
        QCOMPARE(store.verifyToken(renewed, QDateTime::currentSecsSinceEpoch()).uid, outcome.account.uid);
    }

    // Two 403s at once ask for two renewals: the refresh token is spent once,
    // both get the new identity token, and the kept refresh token still works.
    void concurrentRenewalsShareOneRefresh() {
        QString uid;
        {
            auto bridge = startBridge();
            uid = testing::awaitTask(bridge->createAccount(kEmail, kPassword)).account.uid;
            // Both renewals are started before either is awaited, so the second finds the first
            // under way. Awaiting the first before asking again would give two renewals in turn
            // and test nothing.
            auto first = bridge->idToken(true);
            auto second = bridge->idToken(true);
            const QString one = testing::awaitTask(std::move(first));
            const QString two = testing::awaitTask(std::move(second));
            QCOMPARE(one, two);
            QCOMPARE(bridge->currentAccount()->uid, uid);
        }
        auto restarted = startBridge();
        QVERIFY(restarted->currentAccount());
        QCOMPARE(restarted->currentAccount()->uid, uid);
        // Forcing a renewal after the restart spends the kept refresh token, which proves that the
        // shared renewal left a usable one behind.
        const QString token = testing::awaitTask(restarted->idToken(true));
        QCOMPARE(backend::AccountStore(accounts_).verifyToken(token, QDateTime::currentSecsSinceEpoch()).uid,
                 uid);
    }

    void callerIsSetBeforeTheLogicHears() {
        auto bridge = startBridge();
        // The start value differs from an empty uid, so the record can tell "no caller reported
        // yet" from "caller cleared".
        QString caller = "unset";
        QStringList seenWithCaller;
        bridge->onCallerChanged([&](const QString& uid) { caller = uid; });
        // Notes the account's uid and the caller known at that moment. Were the listener told
        // first, the sign-up would show as the uid followed by "|unset".
        auto subscription = bridge->accountChanges().listen([&](const auto& account) {
            seenWithCaller << (account ? account->uid : QString()) + "|" + caller;
        });
        const auto outcome = testing::awaitTask(bridge->createAccount(kEmail, kPassword));
        testing::awaitTask(bridge->signOut());
        const QString uid = outcome.account.uid;
        // The first entry is the state on subscribing, with no account and no caller reported. The
        // sign-up gives the uid on both sides, and the sign-out leaves both empty.
        QTRY_COMPARE(seenWithCaller, QStringList({"|unset", uid + "|" + uid, "|"}));
    }

    // Hashing a password takes long on purpose; the back end's thread serves
    // other calls meanwhile: a read issued once the hashing has started is
    // answered while it still runs, not after it.
    void theBackEndServesOtherCallsWhileAPasswordIsHashed() {
        auto secrets = std::make_shared<plugins::SecureStorage>("tavok-test", secretsFile_, false);
        // Much dearer than the quick cost of the other tests, so that the hashing lasts long
        // enough for the calls below to overtake it.
        const backend::PasswordCost slow{40, 32 * 1024 * 1024};
        auto backend = backend::startBackend({.documentsFile = accounts_ + "/documents.sqlite",
                                              .dataFolder = accounts_,
                                              .passwordCost = slow});
        // Built by hand instead of through startBridge(), because the test needs the back end
        // itself to queue calls beside the bridge's.
        SignInBridge bridge(backend, secrets, {});
        testing::awaitTask(bridge.restoreSession());
        QObject home;
        // Started but not awaited until the end, so the sign-up is still under way during the next
        // two calls.
        auto creating = bridge.createAccount(kEmail, kPassword);
        // The sign-up's first step has answered, and the hashing begun, once
        // a call queued behind it answers.
        testing::awaitTask(backend->run<bool>(&home, [](backend::BackendStores&) { return true; }));
        const bool answeredWhileHashing =
            testing::awaitTask(backend->run<bool>(&home, [](backend::BackendStores& stores) {
                // The content of the read does not matter, only that it is served. A busy thread
                // in the pool right after it shows that the hashing is still going on there.
                stores.documents().get("users/nobody");
                return QThreadPool::globalInstance()->activeThreadCount() > 0;
            }));
        QVERIFY(answeredWhileHashing);
        const auto outcome = testing::awaitTask(std::move(creating));
        QCOMPARE(outcome.account.email, kEmail);
        // Confirms that the hash made in the meantime is a good one: the same password is accepted
        // against it.
        testing::awaitTask(bridge.reauthenticate(kEmail, kPassword));
    }

    void wrongPasswordSignsNobodyIn() {
        {
            auto bridge = startBridge();
            testing::awaitTask(bridge->createAccount(kEmail, kPassword));
            // Signing out empties the kept session, so the bridge below starts with nobody signed
            // in and the final check means something.
            testing::awaitTask(bridge->signOut());
        }
        auto bridge = startBridge();
        // The two failures carry different reasons, one for a known address and one for an unknown
        // address, and neither may leave an account behind.
        QCOMPARE(testing::signInFailureOf(bridge->signInWithEmail(kEmail, "not-the-password")),
                 QString("wrong-password"));
        QCOMPARE(testing::signInFailureOf(bridge->signInWithEmail("nobody@example.dz", kPassword)),
                 QString("user-not-found"));
        QCOMPARE(bridge->currentAccount(), std::nullopt);
    }

    void passwordResetThroughTheMailedLink() {
        auto bridge = startBridge();
        testing::awaitTask(bridge->createAccount(kEmail, kPassword));
        testing::awaitTask(bridge->signOut());

        // The mail's language has no bearing on codeOfLatestMail(), which looks only for the link.
        bridge->setLanguageCode("fr");
        testing::awaitTask(bridge->sendPasswordResetEmail(kEmail, kMailSettings));
        const QString code = codeOfLatestMail();
        QVERIFY(!code.isEmpty());
        testing::awaitTask(bridge->confirmPasswordReset(code, kNewPassword));

        // The old password has to stop working as soon as the reset is confirmed, not merely be
        // joined by the new one.
        QCOMPARE(testing::signInFailureOf(bridge->signInWithEmail(kEmail, kPassword)),
                 QString("wrong-password"));
        QCOMPARE(testing::awaitTask(bridge->signInWithEmail(kEmail, kNewPassword)).account.email, kEmail);
        // The code is good for one use. A second try fails even though the new password it brings
        // is a different one.
        QCOMPARE(testing::signInFailureOf(bridge->confirmPasswordReset(code, "third-Passw0rd")),
                 QString("invalid-action-code"));
    }

    void sessionEndedElsewhereIsForgottenOnRestart() {
        {
            auto bridge = startBridge();
            const auto outcome = testing::awaitTask(bridge->createAccount(kEmail, kPassword));
            // A new password ends every session of the account, this one included.
            testing::awaitTask(bridge->updatePassword(kNewPassword));
            // Forcing a renewal makes the bridge use its refresh token, which the password change
            // has ended. The refusal also drops the current account, already before the restart.
            QCOMPARE(testing::signInFailureOf(bridge->idToken(true)), QString("invalid-refresh-token"));
            QCOMPARE(bridge->currentAccount(), std::nullopt);
        }
        // The restart shows that the ended session does not come back from the secrets file
        // either.
        auto restarted = startBridge();
        QCOMPARE(restarted->currentAccount(), std::nullopt);
    }

    void verificationShowsAfterReload() {
        auto bridge = startBridge();
        testing::awaitTask(bridge->createAccount(kEmail, kPassword));
        QVERIFY(!bridge->currentAccount()->emailVerified);
        testing::awaitTask(bridge->sendEmailVerification(kMailSettings));
        testing::awaitTask(bridge->applyActionCode(codeOfLatestMail()));
        // No separate reload is called: when applyActionCode() has finished, the current account
        // already shows the verified address.
        QVERIFY(bridge->currentAccount()->emailVerified);
    }

    void googleSignInMakesAnAccountAndLinks() {
        // The fakes are declared before the bridge that uses their addresses, so they are still
        // there when it is destroyed.
        testing::FakeIdentityProvider google;
        testing::FakeBrowser browser;
        auto bridge = startBridge({{QString(), google.clientSecret(), google.authorizationEndpoint(),
                                    google.tokenEndpoint(), google.userInfoEndpoint()},
                                   browser.opener()});
        // The client id was left empty above, so Google sign-in is refused until
        // registerGoogleProvider() supplies one.
        QCOMPARE(testing::signInFailureOf(bridge->googleSignIn()), QString("operation-not-allowed"));
        testing::awaitTask(bridge->registerGoogleProvider(google.clientId()));

        // Signing in takes two steps. This one only picks a Google account and gives a credential;
        // signInWithGoogle() then turns the credential into a session with an account.
        const auto picked = testing::awaitTask(bridge->googleSignIn());
        QVERIFY(picked);
        QCOMPARE(bridge->googleCurrentAccount()->email, QString("amina.benali@example.dz"));
        const auto outcome = testing::awaitTask(bridge->signInWithGoogle(picked->credential));
        QVERIFY(outcome.isNewUser);
        QCOMPARE(outcome.profile.value("given_name").toString(), QString("Amina"));
        QCOMPARE(outcome.account.providers, QStringList{"google.com"});
        QCOMPARE(testing::awaitTask(bridge->signInProvider()), QString("google.com"));
        testing::awaitTask(bridge->signOut());

        // The same Google account again: the same user, not a new one.
        const auto again = testing::awaitTask(bridge->googleSignIn());
        // A new credential was issued for this round, so the account has to be found by the Google
        // identity behind it, not by the credential.
        const auto second = testing::awaitTask(bridge->signInWithGoogle(again->credential));
        QVERIFY(!second.isNewUser);
        QCOMPARE(second.account.uid, outcome.account.uid);

        // A credential Google does not know signs nobody in.
        testing::awaitTask(bridge->signOut());
        QCOMPARE(testing::signInFailureOf(bridge->signInWithGoogle({"forged-token", "forged-id"})),
                 QString("invalid-credential"));
        QCOMPARE(bridge->currentAccount(), std::nullopt);
    }

    void linkingAndUnlinkingGoogle() {
        testing::FakeIdentityProvider google;
        // The Google address differs from the account's own, so linking adds a provider beside the
        // password instead of replacing it. The test for the same address, further down, shows the
        // other outcome.
        google.setProfile(
            QJsonObject{{"sub", "2001"}, {"email", "other@example.dz"}, {"email_verified", true}});
        auto bridge = startBridge({{google.clientId(), google.clientSecret(), google.authorizationEndpoint(),
                                    google.tokenEndpoint(), google.userInfoEndpoint()},
                                   {}});
        testing::awaitTask(bridge->createAccount(kEmail, kPassword));
        // The access token comes straight from the fake provider, so no browser is involved, and
        // the id token may stay empty.
        const auto linked = testing::awaitTask(bridge->linkWithGoogle({google.issueAccessToken(), {}}));
        QCOMPARE(linked.account.providers, QStringList({"password", "google.com"}));
        QCOMPARE(bridge->currentAccount()->providers, QStringList({"password", "google.com"}));
        // Linking leaves the current sign-in as it was.
        QCOMPARE(testing::awaitTask(bridge->signInProvider()), QString("password"));

        testing::awaitTask(bridge->unlink("google.com"));
        QCOMPARE(bridge->currentAccount()->providers, QStringList{"password"});
        // Unlinking a provider that is already gone is reported as an error, not passed over in
        // silence.
        QCOMPARE(testing::signInFailureOf(bridge->unlink("google.com")), QString("no-such-provider"));
    }

    void linkingTheGoogleOwnerOfAnUnverifiedAddressMakesItsSessionTheCurrentOne() {
        testing::FakeIdentityProvider google;
        // Google vouches for the very address that the password account claims but has not
        // verified. That turns the link into a takeover of the address by its proven owner.
        google.setProfile(QJsonObject{{"sub", "2002"}, {"email", kEmail}, {"email_verified", true}});
        QString uid;
        {
            auto bridge =
                startBridge({{google.clientId(), google.clientSecret(), google.authorizationEndpoint(),
                              google.tokenEndpoint(), google.userInfoEndpoint()},
                             {}});
            uid = testing::awaitTask(bridge->createAccount(kEmail, kPassword)).account.uid;
            const auto linked = testing::awaitTask(bridge->linkWithGoogle({google.issueAccessToken(), {}}));
            QCOMPARE(linked.account.uid, uid);
            // The password provider is gone and the address counts as verified, while the uid
            // stays the same.
            QCOMPARE(linked.account.providers, QStringList{"google.com"});
            QVERIFY(linked.account.emailVerified);
            QCOMPARE(bridge->currentAccount()->providers, QStringList{"google.com"});
            // Unlike the plain link above, this one replaces the session: the current sign-in is
            // now Google's, and the identity token below has to be valid for the same uid.
            QCOMPARE(testing::awaitTask(bridge->signInProvider()), QString("google.com"));
            const QString token = testing::awaitTask(bridge->idToken(false));
            QCOMPARE(
                backend::AccountStore(accounts_).verifyToken(token, QDateTime::currentSecsSinceEpoch()).uid,
                uid);
        }
        // The restart works only if the new session's refresh token was the one kept.
        auto restarted = startBridge();
        QVERIFY(restarted->currentAccount());
        QCOMPARE(restarted->currentAccount()->uid, uid);
        testing::awaitTask(restarted->signOut());
        // The address still belongs to an account, so the reason is a wrong password and not an
        // unknown user. The password chosen before the address was proven no longer opens it.
        QCOMPARE(testing::signInFailureOf(restarted->signInWithEmail(kEmail, kPassword)),
                 QString("wrong-password"));
    }

    void cancelledGoogleSignInSignsNobodyIn() {
        testing::FakeIdentityProvider google;
        // A browser that shows the page and never comes back.
        auto bridge = startBridge({{google.clientId(),
                                    {},
                                    google.authorizationEndpoint(),
                                    google.tokenEndpoint(),
                                    google.userInfoEndpoint()},
                                   [](const QUrl&) { return true; }});
        // Left pending on purpose: the browser reports that it opened the page, but no answer will
        // come.
        auto signingIn = bridge->googleSignIn();
        // The timer fires while the next line runs the event loop, and the Google sign-out ends
        // the pending sign-in. Without it, that wait would have nothing to end it.
        QTimer::singleShot(0, this, [&] { testing::awaitTask(bridge->googleSignOut()); });
        // A cancelled sign-in is an empty result, not an exception.
        QCOMPARE(testing::awaitTask(std::move(signingIn)), std::nullopt);
        QCOMPARE(bridge->googleCurrentAccount(), std::nullopt);
        QCOMPARE(bridge->currentAccount(), std::nullopt);
        // No code came back from the browser, so there was nothing to exchange for a token.
        QCOMPARE(google.tokenRequests(), 0);
    }

    void noSecretReachesTheLog() {
        // Debug messages are switched on for all categories, since a secret could hide in one that
        // is normally filtered out.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        capturedMessages.clear();
        const auto previous = qInstallMessageHandler(capture);
        QStringList secrets{kPassword, kNewPassword};
        {
            auto bridge = startBridge();
            testing::awaitTask(bridge->createAccount(kEmail, kPassword));
            secrets << testing::awaitTask(bridge->idToken(false));
            testing::awaitTask(bridge->sendEmailVerification(kMailSettings));
            secrets << codeOfLatestMail();
            testing::awaitTask(bridge->applyActionCode(secrets.last()));
            // The wrong password contains the real one, so the search for the real one also finds
            // a message that quotes the failed attempt.
            testing::signInFailureOf(bridge->signInWithEmail(kEmail, "wrong-" + kPassword));
            testing::awaitTask(bridge->sendPasswordResetEmail(kEmail, kMailSettings));
            secrets << codeOfLatestMail();
            testing::awaitTask(bridge->confirmPasswordReset(secrets.last(), kNewPassword));
            testing::awaitTask(bridge->signInWithEmail(kEmail, kNewPassword));
            // Read after the last sign-in and while the session is open, so the file holds the
            // refresh token that the restart below will use.
            secrets << *plugins::OwnerOnlyFile(secretsFile_).read(SignInBridge::refreshTokenKey);
        }
        // Restoring a session handles the refresh token, so this too has to run while messages are
        // captured.
        startBridge();
        // Put back before the checks, so that a failure is reported in the normal way and does not
        // add to the list being searched.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        // An empty list would let the search below pass without having looked at anything.
        QVERIFY(!capturedMessages.isEmpty());
        for (const QString& secret : secrets) {
            // Every string contains the empty one, so a secret that could not be read would look
            // like a leak. It is reported here as what it is.
            QVERIFY(!secret.isEmpty());
            // The failure text quotes only the first 40 characters of the message.
            for (const QString& message : capturedMessages)
                QVERIFY2(!message.contains(secret),
                         qPrintable("a secret was logged in: " + message.left(40)));
        }
    }
};

QTEST_GUILESS_MAIN(SignInBridgeTest)
#include "tst_sign_in_bridge.moc"
