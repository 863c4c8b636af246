/*
 * Drives one AccountStore through its Google and password providers: refusals, first and repeated
 * Google sign-ins, linking, unlinking, new passwords and profile edits. init wipes the folder,
 * resets the clock and signs Amel up before each case, so no case depends on another. The store
 * reads the time from now_, which lets a case age a sign-in by adding seconds. Calls that may fail
 * go through errorCode, where an empty string stands for success, and outcomes are read back
 * through account, verifyToken and refresh.
 */
#include <QtTest>

#include "backend/accounts/account_error.h"
#include "backend/accounts/account_store.h"
#include "tests/backend/account_testing.h"
#include "tests/support/quick_password_cost.h"

using accountTesting::errorCode;
using accountTesting::storedState;
using backend::AccountSession;
using backend::AccountStore;
using backend::GoogleProfile;

namespace {

const QString amel = QStringLiteral("amel@feustop.dz");
const QString amelPassword = QStringLiteral("secret1");

// The names and the picture are the same in each profile, and the first Google sign-in test
// compares them as literals, so a change here must be made there too.
GoogleProfile googleAccount(const QString& subject, const QString& email, bool verified = true) {
    return {subject,
            email,
            verified,
            "Nour El Houda Saidi",
            "Nour El Houda",
            "Saidi",
            "https://lh3.example/photo.png"};
}

// What a refusal case sees: the store with Amel's password account and the clock.
struct Scene {
    AccountStore& store;
    // The very variable the store's clock reads. A case that adds to it moves the store's time as
    // well, which a copy would not do.
    qint64& now;
    QString amelUid;
};

// Prepares a case and gives the call that must be refused.
using Refusal = std::function<std::function<void()>(Scene&)>;

}  // namespace

// Lets a Refusal be kept as a data column and fetched again. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Refusal)

class AccountProvidersTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // A fixed start makes elapsed times exact: nothing here depends on how long a case takes to
    // run.
    static constexpr qint64 start = 1'750'000'000;
    qint64 now_ = start;
    // Declared after dir_ and now_, so it is destroyed before them: the store is closed before its
    // folder is deleted and before its clock's variable goes.
    std::unique_ptr<AccountStore> store_;
    QString amelUid_;

private slots:
    // Runs before each test and each data row, so a row finds nothing that an earlier row left
    // behind.
    void init() {
        QVERIFY(dir_.isValid());
        // This removes the folder itself as well as its contents, so the store is opened on a path
        // that does not exist and has to make it.
        QDir(dir_.path()).removeRecursively();
        now_ = start;
        // The clock reads now_ at each call, so later changes reach the open store. The quick cost
        // keeps the many password hashes from slowing the run.
        store_ = std::make_unique<AccountStore>(
            dir_.path(), [this] { return now_; }, testing::quickPasswordCost());
        // Signing up counts as signing in at the start time. The recent sign-in cases measure from
        // here without another sign-in.
        amelUid_ = store_->signUp(amel, amelPassword).uid;
    }
    void cleanup() { store_.reset(); }

    // Each row has two stages: the outer function may change the store to set the case up, and the
    // function it returns is the one call that must fail.
    void refusalsChangeNothing_data() {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("code");
        // The returned call holds the scene by reference. That works because the scene is a local
        // of refusalsChangeNothing and outlives the call.
        QTest::newRow("Google without an id") << Refusal([](Scene& s) {
            return [&s] { s.store.signInWithGoogle(googleAccount("", "karim@gmail.com")); };
        }) << "invalid-credential";
        // The address is a single space, so blank text has to be refused just as a missing address
        // is.
        QTest::newRow("Google without an e-mail") << Refusal([](Scene& s) {
            return [&s] { s.store.signInWithGoogle(googleAccount("google-karim", " ")); };
        }) << "invalid-credential";
        // The capitals still match Amel's address. Without Google's word that the address is
        // verified, a match must not open her account.
        QTest::newRow("Google, same e-mail not verified") << Refusal([](Scene& s) {
            return [&s] { s.store.signInWithGoogle(googleAccount("google-amel", "AMEL@feustop.dz", false)); };
        }) << "account-exists-with-different-credential";
        // The address matches and is verified, yet the account already holds google-amel-work. An
        // account keeps one Google id, so a second one may not come in through the address.
        QTest::newRow("Google, same e-mail but the account has another Google id") << Refusal([](Scene& s) {
            s.store.linkGoogle(s.amelUid, googleAccount("google-amel-work", "amel.work@gmail.com"));
            return [&s] { s.store.signInWithGoogle(googleAccount("google-amel", amel)); };
        }) << "account-exists-with-different-credential";
        // An account made by Google has no password. An empty one must not be taken as equal to
        // the missing one.
        QTest::newRow("password for a Google-only account") << Refusal([](Scene& s) {
            s.store.signInWithGoogle(googleAccount("google-karim", "karim@gmail.com"));
            return [&s] { s.store.signIn("karim@gmail.com", ""); };
        }) << "wrong-password";
        // The setup gives google-karim an account of its own, so linking it to Amel would let one
        // Google id open two accounts.
        QTest::newRow("link a Google id another account holds") << Refusal([](Scene& s) {
            s.store.signInWithGoogle(googleAccount("google-karim", "karim@gmail.com"));
            return [&s] { s.store.linkGoogle(s.amelUid, googleAccount("google-karim", "karim@gmail.com")); };
        }) << "credential-already-in-use";
        // Here the new id is free and it is Amel's account that is taken, which has a code of its
        // own.
        QTest::newRow("link a second Google id") << Refusal([](Scene& s) {
            s.store.linkGoogle(s.amelUid, googleAccount("google-amel", "amel@gmail.com"));
            return [&s] { s.store.linkGoogle(s.amelUid, googleAccount("google-amel-2", "amel2@gmail.com")); };
        }) << "provider-already-linked";
        QTest::newRow("link to an unknown account") << Refusal([](Scene& s) {
            return [&s] { s.store.linkGoogle("no-such-uid", googleAccount("google-x", "x@gmail.com")); };
        }) << "user-not-found";
        QTest::newRow("unlink a provider never linked")
            << Refusal([](Scene& s) { return [&s] { s.store.unlink(s.amelUid, "google.com"); }; })
            << "no-such-provider";
        // Amel's password is right and the sign-in is recent, so the address that is not hers is
        // the one thing left to refuse.
        QTest::newRow("re-authenticate with another account's e-mail") << Refusal([](Scene& s) {
            return [&s] { s.store.reauthenticate(s.amelUid, "karim@feustop.dz", amelPassword); };
        }) << "user-mismatch";
        // The address is Amel's in other capitals. It must pass the address check, which leaves
        // the password as the reason for the refusal.
        QTest::newRow("re-authenticate with a wrong password") << Refusal([](Scene& s) {
            return [&s] { s.store.reauthenticate(s.amelUid, "Amel@FeuStop.dz", "secret2"); };
        }) << "wrong-password";
        QTest::newRow("weak new password")
            << Refusal([](Scene& s) { return [&s] { s.store.updatePassword(s.amelUid, "abcde"); }; })
            << "weak-password";
        QTest::newRow("link Google long after signing in") << Refusal([](Scene& s) {
            // One second past the window. Exactly at its end the change is still allowed, as
            // sensitiveChangesNeedARecentSignIn shows.
            s.now += AccountStore::recentSignInWindow + 1;
            return [&s] { s.store.linkGoogle(s.amelUid, googleAccount("google-amel", "amel@gmail.com")); };
        }) << "requires-recent-login";
        QTest::newRow("new password long after signing in") << Refusal([](Scene& s) {
            s.now += AccountStore::recentSignInWindow + 1;
            // The new password is long enough, so the refusal can't be weak-password in disguise.
            return [&s] { s.store.updatePassword(s.amelUid, "brand-new-1"); };
        }) << "requires-recent-login";
    }
    void refusalsChangeNothing() {
        QFETCH(Refusal, refusal);
        QFETCH(QString, code);
        Scene scene{*store_, now_, amelUid_};
        const auto call = refusal(scene);
        // Read after the preparation, which may itself sign in or link. Taken any earlier, those
        // writes would look like the refused call's doing.
        const QString before = storedState(dir_.path());
        QCOMPARE(errorCode(call), code);
        // A call that wrote part of its change before refusing would show here, even though its
        // code was right.
        QCOMPARE(storedState(dir_.path()), before);
    }

    void googleSignInMakesAnAccountOnceAndSignsItInAfter() {
        const GoogleProfile karim = googleAccount("google-karim", "karim@gmail.com");
        const AccountSession first = store_->signInWithGoogle(karim);
        QVERIFY(first.isNewUser);
        QVERIFY(first.uid != amelUid_);
        QCOMPARE(first.provider, "google.com");
        // The keys are the claim names of Google's identity token, not the field names of
        // GoogleProfile, and the verified flag stays a boolean.
        const QVariantMap expectedProfile{{"sub", "google-karim"},
                                          {"email", "karim@gmail.com"},
                                          {"email_verified", true},
                                          {"name", "Nour El Houda Saidi"},
                                          {"given_name", "Nour El Houda"},
                                          {"family_name", "Saidi"},
                                          {"picture", "https://lh3.example/photo.png"}};
        QCOMPARE(first.profile, expectedProfile);
        const auto account = store_->account(first.uid);
        QCOMPARE(account->email, "karim@gmail.com");
        QCOMPARE(account->providers, QStringList{"google.com"});
        QVERIFY(account->emailVerified);
        QCOMPARE(account->displayName, "Nour El Houda Saidi");
        QCOMPARE(account->photoUrl, "https://lh3.example/photo.png");
        // These claims come out of the token and not from the account row, so the provider and the
        // verified flag must have been written in both places.
        const auto claims = store_->verifyToken(first.idToken, now_);
        QCOMPARE(claims.signInProvider, "google.com");
        QVERIFY(claims.emailVerified);

        // The Google id, not the e-mail, finds the account again.
        const AccountSession again =
            store_->signInWithGoogle(googleAccount("google-karim", "karim.new@gmail.com"));
        QCOMPARE(again.uid, first.uid);
        QVERIFY(!again.isNewUser);
        QCOMPARE(store_->refresh(again.refreshToken).uid, first.uid);
    }

    // An unverified address is refused when it belongs to an existing account, as in the refusal
    // table. Nobody holds this one, so an account is made and merely stays unverified.
    void unverifiedGoogleEmailMakesAnUnverifiedAccount() {
        const AccountSession session =
            store_->signInWithGoogle(googleAccount("google-x", "x@example.dz", false));
        QVERIFY(session.isNewUser);
        QVERIFY(!store_->account(session.uid)->emailVerified);
        QVERIFY(!store_->verifyToken(session.idToken, now_).emailVerified);
    }

    // The address's verified owner meets an account made with it: a verified
    // account is joined as it is; one never verified is first taken from
    // whoever made it, so their password, sessions and codes end.
    void googleOwnerOfTheAddress_data() {
        QTest::addColumn<bool>("signingIn");  // else linking while signed in with the password
        QTest::addColumn<bool>("accountVerified");
        QTest::addColumn<QString>("googleEmail");
        QTest::addColumn<bool>("googleVerified");
        // The outcome the row expects. It decides the provider list, whether the maker's password,
        // session and code still work, and the final address.
        QTest::addColumn<bool>("takenFromMaker");
        QTest::newRow("Google sign-in, address verified before")
            << true << true << "Amel@FeuStop.dz" << true << false;
        QTest::newRow("Google sign-in, address never verified")
            << true << false << "Amel@FeuStop.dz" << true << true;
        QTest::newRow("link, address verified before") << false << true << amel << true << false;
        QTest::newRow("link, address never verified") << false << false << "AMEL@feustop.dz" << true << true;
        QTest::newRow("link, Google's address is another")
            << false << false << "amel@gmail.com" << true << false;
        QTest::newRow("link, Google has not verified the address")
            << false << false << amel << false << false;
    }
    void googleOwnerOfTheAddress() {
        QFETCH(bool, signingIn);
        QFETCH(bool, accountVerified);
        QFETCH(QString, googleEmail);
        QFETCH(bool, googleVerified);
        QFETCH(bool, takenFromMaker);
        const backend::MailSettings settings{"https://tavok.app", "en"};
        if (accountVerified) {
            store_->sendEmailVerification(amelUid_, settings);
            // Applied before the address change below sends a mail of its own, so the first mail
            // found here is the one with the verification code.
            store_->applyActionCode(accountTesting::takeMails(dir_.path()).value(0).query("oobCode"));
        }
        // What the account's maker holds: a session and a code moving the account to their own address.
        const AccountSession maker = store_->signIn(amel, amelPassword);
        // This only mails a code. The account keeps its address until the code is applied, which
        // is why the address is still Amel's further down.
        store_->verifyBeforeUpdateEmail(amelUid_, "maker@feustop.dz", settings);
        const QString changeCode = accountTesting::takeMails(dir_.path()).value(0).query("oobCode");
        // A minute passes so that the maker's token is older than what Google brings. It is far
        // less than the token's hour, so a refusal can't be mere expiry.
        now_ += 60;

        const GoogleProfile google = googleAccount("google-amel", googleEmail, googleVerified);
        const AccountSession owner =
            signingIn ? store_->signInWithGoogle(google) : store_->linkGoogle(amelUid_, google);
        // Whichever way Google comes in, it must reach the existing account and not make a second
        // one.
        QCOMPARE(owner.uid, amelUid_);
        QCOMPARE(owner.endedOtherSessions, takenFromMaker);
        const auto account = store_->account(amelUid_);
        // A taken account loses its password and keeps Google alone. Otherwise Google is added
        // after the password, in the order of joining.
        QCOMPARE(account->providers,
                 takenFromMaker ? QStringList{"google.com"} : (QStringList{"password", "google.com"}));
        QCOMPARE(account->emailVerified, accountVerified || takenFromMaker || (signingIn && googleVerified));
        QCOMPARE(account->email, amel);
        // The Google sign-in's session goes on in every case.
        QCOMPARE(store_->verifyToken(owner.idToken, now_).uid, amelUid_);
        QCOMPARE(store_->refresh(owner.refreshToken).uid, amelUid_);
        QCOMPARE(store_->signInWithGoogle(google).uid, amelUid_);

        // The sign-in has to come before the change code is applied: where the account was not
        // taken, that code moves it to another address.
        QCOMPARE(errorCode([&] { store_->signIn(amel, amelPassword); }),
                 takenFromMaker ? "wrong-password" : "");
        QCOMPARE(errorCode([&] { store_->verifyToken(maker.idToken, now_); }),
                 takenFromMaker ? "revoked-token" : "");
        QCOMPARE(errorCode([&] { store_->refresh(maker.refreshToken); }),
                 takenFromMaker ? "invalid-refresh-token" : "");
        // The maker's last way back: a code mailed before the takeover would otherwise still move
        // the account to their own address.
        QCOMPARE(errorCode([&] { store_->applyActionCode(changeCode); }),
                 takenFromMaker ? "invalid-action-code" : "");
        QCOMPARE(store_->account(amelUid_)->email, takenFromMaker ? amel : "maker@feustop.dz");
    }

    void linkAndUnlinkGoogle() {
        const AccountSession linked =
            store_->linkGoogle(amelUid_, googleAccount("google-amel", "amel@gmail.com"));
        QCOMPARE(linked.uid, amelUid_);
        QCOMPARE(linked.provider, "google.com");
        // Linking opens a session like a sign-in does, but it must not report a new user.
        QVERIFY(!linked.isNewUser);
        QCOMPARE(linked.profile.value("sub"), "google-amel");
        QCOMPARE(store_->verifyToken(linked.idToken, now_).signInProvider, "google.com");
        QCOMPARE(store_->account(amelUid_)->providers, (QStringList{"password", "google.com"}));
        // The Google address is not the account's address, so this sign-in can succeed through the
        // linked id alone.
        QCOMPARE(store_->signInWithGoogle(googleAccount("google-amel", "amel@gmail.com")).uid, amelUid_);

        store_->unlink(amelUid_, "google.com");
        QCOMPARE(store_->account(amelUid_)->providers, QStringList{"password"});
        QCOMPARE(store_->signIn(amel, amelPassword).uid, amelUid_);
        // The Google id is free: it now makes an account of its own.
        const AccountSession other = store_->signInWithGoogle(googleAccount("google-amel", "amel@gmail.com"));
        QVERIFY(other.isNewUser);
        QVERIFY(other.uid != amelUid_);
    }

    void unlinkingThePasswordRemovesIt() {
        store_->linkGoogle(amelUid_, googleAccount("google-amel", "amel@gmail.com"));
        store_->unlink(amelUid_, "password");
        QCOMPARE(store_->account(amelUid_)->providers, QStringList{"google.com"});
        // The account still holds the address, so the answer is wrong-password and not
        // user-not-found.
        QCOMPARE(errorCode([&] { store_->signIn(amel, amelPassword); }), "wrong-password");
        QCOMPARE(store_->signInWithGoogle(googleAccount("google-amel", "amel@gmail.com")).uid, amelUid_);
    }

    void sensitiveChangesNeedARecentSignIn_data() {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<bool>("reauthenticated");
        QTest::addColumn<QString>("code");
        // The window includes its last second: a change exactly recentSignInWindow seconds after
        // signing in is accepted.
        QTest::newRow("at the end of the window") << AccountStore::recentSignInWindow << false << "";
        QTest::newRow("one second past it")
            << AccountStore::recentSignInWindow + 1 << false << "requires-recent-login";
        // The cast matters: a data value must have exactly its column's type, and a plain 86400 is
        // an int.
        QTest::newRow("a day later, re-authenticated") << qint64(86400) << true << "";
    }
    void sensitiveChangesNeedARecentSignIn() {
        QFETCH(qint64, elapsed);
        QFETCH(bool, reauthenticated);
        QFETCH(QString, code);
        // The time is counted from the sign-up in init, the last sign-in these rows have unless
        // they re-authenticate.
        now_ += elapsed;
        if (reauthenticated) store_->reauthenticate(amelUid_, amel, amelPassword);
        // The three changes share one expected code. In the accepted rows they follow one another,
        // so an earlier change must not make the sign-in stale for the next.
        QCOMPARE(
            errorCode([&] {
                store_->verifyBeforeUpdateEmail(amelUid_, "amel.b@feustop.dz", {"https://tavok.app", "en"});
            }),
            code);
        QCOMPARE(errorCode([&] { store_->updatePassword(amelUid_, "brand-new-1"); }), code);
        QCOMPARE(
            errorCode([&] { store_->linkGoogle(amelUid_, googleAccount("google-amel", "amel@gmail.com")); }),
            code);
    }

    void newPasswordEndsEverySessionAndOpensGoogleAccounts() {
        const AccountSession google =
            store_->signInWithGoogle(googleAccount("google-karim", "karim@gmail.com"));
        const AccountSession again =
            store_->signInWithGoogle(googleAccount("google-karim", "karim@gmail.com"));
        // The account came from Google and has no password yet, so the same call that replaces a
        // password here adds the first one.
        store_->updatePassword(google.uid, "karim-pass");
        QCOMPARE(store_->account(google.uid)->providers, (QStringList{"google.com", "password"}));
        // The later of the two sessions ends as well, although it is the most recent sign-in.
        for (const AccountSession& session : {google, again})
            QCOMPARE(errorCode([&] { store_->refresh(session.refreshToken); }), "invalid-refresh-token");
        QCOMPARE(store_->signIn("karim@gmail.com", "karim-pass").uid, google.uid);

        // Another account's sessions are left alone.
        const AccountSession amelSession = store_->signIn(amel, amelPassword);
        // Amel signs in before this second change, so her session is there to be ended if the
        // change reached beyond its own account.
        store_->updatePassword(google.uid, "karim-pass-2");
        QCOMPARE(store_->refresh(amelSession.refreshToken).uid, amelUid_);
    }

    void profileChangesOnlyWhatIsGiven() {
        // An absent value means leave it as it is. The two calls set one field each, and both must
        // be present afterwards.
        store_->updateProfile(amelUid_, QStringLiteral("Amel B."), std::nullopt);
        store_->updateProfile(amelUid_, std::nullopt, QStringLiteral("https://tavok.app/files/amel.png"));
        auto account = store_->account(amelUid_);
        QCOMPARE(account->displayName, "Amel B.");
        QCOMPARE(account->photoUrl, "https://tavok.app/files/amel.png");
        // An empty string is a given value, unlike nullopt: it clears the name while the picture
        // stays.
        store_->updateProfile(amelUid_, QString(), std::nullopt);
        QCOMPARE(store_->account(amelUid_)->displayName, "");
        QCOMPARE(store_->account(amelUid_)->photoUrl, "https://tavok.app/files/amel.png");
        QCOMPARE(errorCode([&] { store_->updateProfile("no-such-uid", QStringLiteral("x"), std::nullopt); }),
                 "user-not-found");
    }
};

// Makes the file a program of its own without a display. The moc file is included because the
// class with Q_OBJECT is defined here and not in a header.
QTEST_GUILESS_MAIN(AccountProvidersTest)
#include "tst_account_providers.moc"
