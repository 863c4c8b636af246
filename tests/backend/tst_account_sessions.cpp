/*
 * Checks which refresh tokens and identity tokens survive each kind of account change. Every case
 * starts with an account that has both a password and Google, and the table test opens one session
 * by each before the row's event runs. The earlier tokens are then tried, and a new sign-in must
 * work in that same second. One event goes through the documents database instead of the account
 * store, so both sides share one folder.
 */
#include <QtTest>

#include "backend/accounts/account_error.h"
#include "backend/accounts/account_store.h"
#include "backend/database_host.h"
#include "backend/sqlite_document_store.h"
#include "tests/backend/account_testing.h"
#include "tests/backend/writes.h"
#include "tests/support/await_task.h"
#include "tests/support/quick_password_cost.h"

using accountTesting::errorCode;
using accountTesting::takeMails;
using backend::AccountSession;
using backend::AccountStore;
using backend::GoogleProfile;

namespace {

const QString amel = QStringLiteral("amel@feustop.dz");
const QString amelPassword = QStringLiteral("secret1");
const QString newPassword = QStringLiteral("brand-new-1");
// The address differs from the account's own, so linking it adds Google and leaves the password in
// place.
const GoogleProfile amelGoogle{"google-amel", "amel@gmail.com", true, "Amel B", "", "", ""};

// Amel's account with both sign-in methods and a session opened by each.
struct Scene {
    AccountStore& store;
    // A reference to the clock's variable, so an event sees the time as it stands when the event
    // runs.
    qint64& now;
    QString folder;
    QString uid;
};

// What ends sessions, done on the scene.
using Event = std::function<void(Scene&)>;

// The user writes their own profile through the back end, as the app does.
void writeOwnProfile(Scene& s, const QVariantMap& fields) {
    const QString documents = QDir(s.folder).filePath("documents.sqlite");
    // Seeds the user document directly in the store, since the update below needs one to change.
    // The store is a temporary and is gone before the host opens the same file.
    backend::SqliteDocumentStore(documents).commit(
        {testing::set("users/" + s.uid, {{"name", "Amel"}, {"active", true}, {"requestDelete", false}})});
    // The time is copied when the host is made, so the host's clock stands still during the write.
    backend::DatabaseHost host(documents, nullptr, [now = s.now] { return now; });
    // Committed in the name of the account's own user, and awaited so that the write is over
    // before the host goes out of scope.
    testing::awaitTask(host.commit({testing::update("users/" + s.uid, fields)}, s.uid));
}
// Signs in again once the event is over.
using SignInAgain = std::function<AccountSession(Scene&)>;

}  // namespace

Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(SignInAgain)

// Which sessions and identity tokens each account change ends.
class AccountSessionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    qint64 now_ = 0;
    std::unique_ptr<AccountStore> store_;
    QString amelUid_;

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        QDir(dir_.path()).removeRecursively();
        // The documents' side ends sessions at the system's time, so the
        // store's clock starts there and moves ahead of it.
        now_ = QDateTime::currentSecsSinceEpoch();
        store_ = std::make_unique<AccountStore>(
            dir_.path(), [this] { return now_; }, testing::quickPasswordCost());
        amelUid_ = store_->signUp(amel, amelPassword).uid;
        // Done at the same clock time as the sign-up, so linking meets the need for a recent
        // sign-in.
        store_->linkGoogle(amelUid_, amelGoogle);
    }
    void cleanup() { store_.reset(); }

    void accountChangesEndSessions_data() {
        QTest::addColumn<Event>("event");
        QTest::addColumn<bool>("passwordSessionLives");
        QTest::addColumn<bool>("googleSessionLives");
        // Identity tokens are refused for the whole account, while sessions end by provider. After
        // Google is unlinked the password session lives on, yet the tokens issued before are
        // refused for both.
        QTest::addColumn<bool>("earlierTokensRefused");
        QTest::addColumn<SignInAgain>("signInAgain");
        // Each row needs a way in that its event leaves open: the new password, the old one or
        // Google.
        const SignInAgain withNewPassword = [](Scene& s) { return s.store.signIn(amel, newPassword); };
        const SignInAgain withPassword = [](Scene& s) { return s.store.signIn(amel, amelPassword); };
        const SignInAgain withGoogle = [](Scene& s) { return s.store.signInWithGoogle(amelGoogle); };

        QTest::newRow("password changed") << Event([](Scene& s) {
            // Ten minutes pass before the event, so the sign-in is made fresh again. The row then
            // doesn't depend on the length of the recent sign-in window.
            s.store.reauthenticate(s.uid, amel, amelPassword);
            s.store.updatePassword(s.uid, newPassword);
        }) << false << false << true << withNewPassword;
        QTest::newRow("password reset through the mail") << Event([](Scene& s) {
            s.store.sendPasswordResetEmail(amel, {"https://tavok.app", "en"});
            s.store.confirmPasswordReset(takeMails(s.folder).value(0).query("oobCode"), newPassword);
        }) << false << false << true << withNewPassword;
        QTest::newRow("Google unlinked") << Event([](Scene& s) { s.store.unlink(s.uid, "google.com"); })
                                         << true << false << true << withPassword;
        QTest::newRow("password removed") << Event([](Scene& s) { s.store.unlink(s.uid, "password"); })
                                          << false << true << true << withGoogle;
        // The request arrives as a change to the user document, so this row shows that a write on
        // the documents' side reaches the sessions kept with the accounts.
        QTest::newRow("deletion requested") << Event([](Scene& s) {
            writeOwnProfile(s, {{"requestDelete", true}, {"active", false}});
        }) << false << false << true << withPassword;
        // The counterpart of the row above: same path, same user, but a harmless field. It shows
        // that the deletion request ends the sessions and not the write as such.
        QTest::newRow("user document written: nothing ends") << Event([](Scene& s) {
            writeOwnProfile(s, {{"name", "Amel B."}});
        }) << true << true << false << withPassword;
        QTest::newRow("profile changed: nothing ends")
            << Event([](Scene& s) { s.store.updateProfile(s.uid, QStringLiteral("Amel B."), std::nullopt); })
            << true << true << false << withPassword;
    }
    void accountChangesEndSessions() {
        QFETCH(Event, event);
        QFETCH(bool, passwordSessionLives);
        QFETCH(bool, googleSessionLives);
        QFETCH(bool, earlierTokensRefused);
        QFETCH(SignInAgain, signInAgain);
        const AccountSession byPassword = store_->signIn(amel, amelPassword);
        const AccountSession byGoogle = store_->signInWithGoogle(amelGoogle);
        // The tokens must be older than the event to be revoked by it, yet younger than their one
        // hour. At 600 seconds a refusal can't be an expiry.
        now_ += 600;
        Scene scene{*store_, now_, dir_.path(), amelUid_};
        event(scene);

        const QString refused = earlierTokensRefused ? "revoked-token" : "";
        QCOMPARE(errorCode([&] { store_->verifyToken(byPassword.idToken, now_); }), refused);
        QCOMPARE(errorCode([&] { store_->verifyToken(byGoogle.idToken, now_); }), refused);
        AccountSession renewed;
        QCOMPARE(errorCode([&] { renewed = store_->refresh(byPassword.refreshToken); }),
                 passwordSessionLives ? "" : "invalid-refresh-token");
        // A surviving session must be able to renew itself into a token that is accepted, even
        // though its earlier token was just refused.
        if (passwordSessionLives) QCOMPARE(store_->verifyToken(renewed.idToken, now_).uid, amelUid_);
        QCOMPARE(errorCode([&] { renewed = store_->refresh(byGoogle.refreshToken); }),
                 googleSessionLives ? "" : "invalid-refresh-token");
        if (googleSessionLives) QCOMPARE(store_->verifyToken(renewed.idToken, now_).uid, amelUid_);

        // A sign-in in the same second as the change is a new session, and its token is good.
        const AccountSession again = signInAgain(scene);
        QCOMPARE(again.uid, amelUid_);
        QCOMPARE(store_->verifyToken(again.idToken, now_).uid, amelUid_);
        QCOMPARE(store_->refresh(again.refreshToken).uid, amelUid_);
    }

    void anotherAccountsSessionsAreLeftAlone() {
        const AccountSession karim = store_->signUp("karim@feustop.dz", "karim-pass");
        now_ += 60;
        // Both kinds of ending are used on Amel's account, so neither the password change nor the
        // unlinking may reach Karim's tokens.
        store_->updatePassword(amelUid_, newPassword);
        store_->unlink(amelUid_, "google.com");
        QCOMPARE(store_->verifyToken(karim.idToken, now_).uid, karim.uid);
        QCOMPARE(store_->refresh(karim.refreshToken).uid, karim.uid);
    }
};

QTEST_GUILESS_MAIN(AccountSessionsTest)
#include "tst_account_sessions.moc"
