/*
 * Runs an account store against a scratch folder and checks the life of one-time codes that reach
 * the user by mail: password reset, e-mail verification and change of address. Before each test a
 * fresh store gets one account, and its clock reads a field the tests move forward by hand. A test
 * asks for a mail, takes it from the outbox, pulls the code out of its link and hands that code
 * back to the store. Refusals are compared by error code, where an empty string means the call
 * went through. The mail helpers expect one mail per request, so a test takes each mail before it
 * causes the next one.
 */
#include <QtTest>

#include "backend/accounts/account_error.h"
#include "backend/accounts/account_store.h"
#include "backend/sqlite_document_store.h"
#include "backend/value_codec.h"
#include "tests/backend/account_testing.h"
#include "tests/backend/writes.h"
#include "tests/support/quick_password_cost.h"

using accountTesting::errorCode;
using accountTesting::OutboxMail;
using accountTesting::storedState;
using accountTesting::takeMails;
using backend::AccountError;
using backend::AccountSession;
using backend::AccountStore;
using backend::MailSettings;

namespace {

const QString amel = QStringLiteral("amel@feustop.dz");
const QString amelPassword = QStringLiteral("secret1");
// No account holds this address after init(). Cases that need it taken sign it up themselves, and
// the others use it as a free address to move to.
const QString nadia = QStringLiteral("nadia@feustop.dz");
// A continue address with its own query, a "+" and an encoded space: all must come back as they were.
const QString continueUrl = QStringLiteral("https://tavok.app/welcome?from=mail&plan=a+b&note=x%20y#top");

MailSettings settingsIn(const QString& language) {
    return {continueUrl, language};
}

// What a refusal case sees: the store with Amel's account, the clock, and the outbox.
struct Scene {
    AccountStore& store;
    // Refers to the test's own clock field, so a case that adds to it moves the time the store
    // sees.
    qint64& now;
    QString folder;
    QString amelUid;
    QString code;  // the one-time code a case handed out, which no error message may show

    // The code of the one mail the last call wrote.
    QString mailedCode() {
        // Taking the mails is what keeps the count at one: a case that asks again without a new
        // mail gets an empty code, and the stored one is overwritten. Read the code field when the
        // same code is needed twice.
        const QList<OutboxMail> mails = takeMails(folder);
        code = mails.size() == 1 ? mails.first().query("oobCode") : QString();
        return code;
    }
};

// Prepares a case and gives the call that must be refused.
using Refusal = std::function<std::function<void()>(Scene&)>;

// Gives whole lines to look up, so a text is found only if it stands alone on its line.
QSet<QString> lines(const QString& text) {
    const QStringList list = text.split('\n');
    return QSet<QString>(list.begin(), list.end());
}

// A Qt message handler is a plain function and cannot carry state, so the list it writes to is
// reached through this pointer. While it is null, messages are dropped.
QStringList* capturedLog = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (capturedLog) capturedLog->append(message);
}

// A missing file counts as empty content. The database's -wal file need not exist, and its absence
// must not stop the search through the bytes.
QByteArray readFileOrEmpty(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Qt Test keeps column values as meta types, so both types must be declared before addColumn and
// QFETCH can use them.
Q_DECLARE_METATYPE(Refusal)
Q_DECLARE_METATYPE(std::optional<QVariantMap>)

class AccountActionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Counted in seconds. The outbox test expects this very moment, written as 20250615-150640, at
    // the start of a mail's file name, so changing it means changing that pattern too.
    static constexpr qint64 start = 1'750'000'000;  // 2025-06-15 15:06:40 UTC
    qint64 now_ = start;
    std::unique_ptr<AccountStore> store_;
    QString amelUid_;

    // With no mail, value(0) gives an empty OutboxMail instead of reading past the end, so the
    // caller's comparisons fail and the warning tells why. With several mails the first is
    // returned, also after a warning.
    OutboxMail onlyMail() {
        const QList<OutboxMail> mails = takeMails(dir_.path());
        if (mails.size() != 1) qWarning() << "expected one mail, found" << mails.size();
        return mails.value(0);
    }

    // Changes Amel's address in the file itself, the way an older version did: codes stay.
    void changeAddressInTheFile(const QString& address) {
        sqlite3* db = nullptr;
        // A second connection to the database while the store still has it open. A failed QCOMPARE
        // here leaves only this helper, and the calling test goes on with the failure recorded.
        QCOMPARE(sqlite3_open(QDir(dir_.path()).filePath("accounts.sqlite").toUtf8().constData(), &db),
                 SQLITE_OK);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE accounts SET email = ?1, email_key = ?1", -1, &update, nullptr);
        const QByteArray text = address.toUtf8();
        // The length -1 makes SQLite read up to the closing zero byte, which QByteArray supplies,
        // and SQLITE_TRANSIENT makes it take its own copy.
        sqlite3_bind_text(update, 1, text.constData(), -1, SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(update), SQLITE_DONE);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }

    // Signs in anew on each call, because the answer is read from the claims of a newly issued
    // token and not from the account record. A token from before the verification would not show
    // the change.
    bool identityIsVerified(const QString& email, const QString& password) {
        return store_->verifyToken(store_->signIn(email, password).idToken, now_).emailVerified;
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        // This removes the folder itself along with its contents, so the store starts with no
        // folder at all and nothing carries over from the test before.
        QDir(dir_.path()).removeRecursively();
        now_ = start;
        // The clock lambda reads now_ each time it is called, so adding to now_ ages codes and
        // sign-ins without any waiting.
        store_ = std::make_unique<AccountStore>(
            dir_.path(), [this] { return now_; }, testing::quickPasswordCost());
        // Signing up also counts as a recent sign-in: tests can ask for a change of address
        // straight away as long as the clock has not moved.
        amelUid_ = store_->signUp(amel, amelPassword).uid;
    }
    // Lets go of the store before the next init() deletes the files under it.
    void cleanup() { store_.reset(); }

    // Each row works in two stages: the outer function sets the scene, and the function it returns
    // makes the one call that must fail. Whatever changes the store belongs in the outer stage,
    // because the state is recorded between the two. The inner functions hold the scene by
    // reference, so it has to outlive them.
    void refusalsChangeNothing_data() {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("code");
        const auto settings = settingsIn("en");
        QTest::newRow("reset for an unknown e-mail") << Refusal([=](Scene& s) {
            return [&s, settings] { s.store.sendPasswordResetEmail(nadia, settings); };
        }) << "user-not-found";
        QTest::newRow("reset for an invalid e-mail") << Refusal([=](Scene& s) {
            return [&s, settings] { s.store.sendPasswordResetEmail("amel@feustop", settings); };
        }) << "invalid-email";
        QTest::newRow("verification for an unknown account") << Refusal([=](Scene& s) {
            return [&s, settings] { s.store.sendEmailVerification("no-such-uid", settings); };
        }) << "user-not-found";
        QTest::newRow("new e-mail not valid") << Refusal([=](Scene& s) {
            return [&s, settings] { s.store.verifyBeforeUpdateEmail(s.amelUid, "amel at home", settings); };
        }) << "invalid-email";
        QTest::newRow("new e-mail held by another account") << Refusal([=](Scene& s) {
            s.store.signUp(nadia, "nadia-pass");
            return
                [&s, settings] { s.store.verifyBeforeUpdateEmail(s.amelUid, " NADIA@feustop.dz", settings); };
        }) << "email-already-in-use";
        QTest::newRow("e-mail change long after signing in") << Refusal([=](Scene& s) {
            // One second past the window, counted from the sign-up in init(), which happened at
            // the starting time.
            s.now += AccountStore::recentSignInWindow + 1;
            return [&s, settings] { s.store.verifyBeforeUpdateEmail(s.amelUid, nadia, settings); };
        }) << "requires-recent-login";
        QTest::newRow("unknown code applied") << Refusal([](Scene& s) {
            return [&s] { s.store.applyActionCode("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"); };
        }) << "invalid-action-code";
        // A reset needs a new password, so its code is not accepted here. The unchanged state
        // afterwards shows that the wrong call did not use the code up.
        QTest::newRow("reset code applied, stays usable") << Refusal([=](Scene& s) {
            s.store.sendPasswordResetEmail(amel, settings);
            // The capture is evaluated while the case is being prepared, so the mail is taken
            // before the state is recorded and not during the refused call.
            return [&s, code = s.mailedCode()] { s.store.applyActionCode(code); };
        }) << "invalid-action-code";
        QTest::newRow("verification code used for a reset") << Refusal([=](Scene& s) {
            s.store.sendEmailVerification(s.amelUid, settings);
            return [&s, code = s.mailedCode()] { s.store.confirmPasswordReset(code, "brand-new-1"); };
        }) << "invalid-action-code";
        QTest::newRow("reset with an empty code")
            << Refusal([](Scene& s) { return [&s] { s.store.confirmPasswordReset("", "brand-new-1"); }; })
            << "invalid-action-code";
        // "short" has five characters, one fewer than the shortest password accepted in these
        // tests.
        QTest::newRow("weak password, code stays usable") << Refusal([=](Scene& s) {
            s.store.sendPasswordResetEmail(amel, settings);
            return [&s, code = s.mailedCode()] { s.store.confirmPasswordReset(code, "short"); };
        }) << "weak-password";
        QTest::newRow("expired reset code") << Refusal([=](Scene& s) {
            s.store.sendPasswordResetEmail(amel, settings);
            // The clock moves after the code is issued, by exactly its lifetime, which already
            // counts as expired.
            s.now += AccountStore::actionCodeLifetime;
            return [&s, code = s.mailedCode()] { s.store.confirmPasswordReset(code, "brand-new-1"); };
        }) << "expired-action-code";
        QTest::newRow("expired verification code") << Refusal([=](Scene& s) {
            s.store.sendEmailVerification(s.amelUid, settings);
            s.now += AccountStore::actionCodeLifetime;
            return [&s, code = s.mailedCode()] { s.store.applyActionCode(code); };
        }) << "expired-action-code";
        QTest::newRow("verification code used twice") << Refusal([=](Scene& s) {
            s.store.sendEmailVerification(s.amelUid, settings);
            s.store.applyActionCode(s.mailedCode());
            // Uses the code kept by the mailedCode() call above. Calling it again would find no
            // new mail and lose the code.
            return [&s, code = s.code] { s.store.applyActionCode(code); };
        }) << "invalid-action-code";
        // The address is still free when the change is requested, so that request succeeds.
        // Another account then takes it, which means the store has to check for a clash again when
        // the code is applied.
        QTest::newRow("new e-mail taken before the change is applied") << Refusal([=](Scene& s) {
            s.store.verifyBeforeUpdateEmail(s.amelUid, nadia, settings);
            const QString code = s.mailedCode();
            s.store.signUp(nadia, "nadia-pass");
            return [&s, code] { s.store.applyActionCode(code); };
        }) << "email-already-in-use";
    }
    void refusalsChangeNothing() {
        QFETCH(Refusal, refusal);
        QFETCH(QString, code);
        Scene scene{*store_, now_, dir_.path(), amelUid_, {}};
        const auto call = refusal(scene);
        // Recorded after the preparation, so sign-ups, issued codes and codes already used are
        // part of the expected state and only the refused call can make a difference.
        const QString before = storedState(dir_.path());

        QString message;
        try {
            call();
            QFAIL("the call was not refused");
        } catch (const AccountError& error) {
            QCOMPARE(error.code(), code);
            // Both texts an error carries are joined, so the code is searched for in each of them.
            message = error.message() + QString::fromUtf8(error.what());
        }
        QCOMPARE(storedState(dir_.path()), before);
        // Cases without a mail leave the code empty, and every string contains the empty string,
        // so the check would fail for them without this guard.
        if (!scene.code.isEmpty()) QVERIFY(!message.contains(scene.code));
        // The old password and address still open the same account, even in the cases that moved
        // the clock.
        QCOMPARE(store_->signIn(amel, amelPassword).uid, amelUid_);
    }

    void resetThroughTheMailedLink() {
        // This session is opened before the reset so that its refresh token can be shown to stop
        // working afterwards.
        const AccountSession phone = store_->signIn(amel, amelPassword);
        // The address is typed in mixed case, yet the mail must go to it as stored, in lower case.
        store_->sendPasswordResetEmail("Amel@FeuStop.dz", settingsIn("fr"));
        const OutboxMail mail = onlyMail();
        QCOMPARE(mail.to, amel);
        QCOMPARE(mail.language, "fr");
        QCOMPARE(mail.link.scheme(), "tavok");
        QCOMPARE(mail.link.host(), "auth");
        QCOMPARE(mail.link.path(), "/action");
        QCOMPARE(mail.query("mode"), "resetPassword");
        QCOMPARE(mail.query("lang"), "fr");
        QCOMPARE(mail.query("continueUrl"), continueUrl);
        const QString code = mail.query("oobCode");
        // The code is 32 bytes in URL-safe Base64, so it can stand in a query without further
        // escaping.
        QCOMPARE(QByteArray::fromBase64(code.toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);

        store_->confirmPasswordReset(code, "brand-new-1");
        QCOMPARE(store_->signIn(amel, "brand-new-1").uid, amelUid_);
        QCOMPARE(errorCode([&] { store_->signIn(amel, amelPassword); }), "wrong-password");
        // The code was used up by the successful reset, so a second password cannot be set with
        // it.
        QCOMPARE(errorCode([&] { store_->confirmPasswordReset(code, "brand-new-2"); }),
                 "invalid-action-code");
        // Whoever knew the old password is signed out everywhere.
        QCOMPARE(errorCode([&] { store_->refresh(phone.refreshToken); }), "invalid-refresh-token");
    }

    void codeLivesForItsLifetime_data() {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("code");
        // The lifetime excludes its end: one second before it the code is accepted, at the exact
        // end it is refused. An empty expected code means no error.
        QTest::newRow("one second before the end") << AccountStore::actionCodeLifetime - 1 << "";
        QTest::newRow("at the end") << AccountStore::actionCodeLifetime << "expired-action-code";
        // The cast matches the column's qint64 type; Qt Test does not accept a plain int there.
        QTest::newRow("a day later") << qint64(86400) << "expired-action-code";
    }
    void codeLivesForItsLifetime() {
        QFETCH(qint64, elapsed);
        QFETCH(QString, code);
        store_->sendPasswordResetEmail(amel, settingsIn("en"));
        const QString oobCode = onlyMail().query("oobCode");
        now_ += elapsed;
        QCOMPARE(errorCode([&] { store_->confirmPasswordReset(oobCode, "brand-new-1"); }), code);
    }

    void weakPasswordKeepsTheResetCodeUsable() {
        store_->sendPasswordResetEmail(amel, settingsIn("en"));
        const QString code = onlyMail().query("oobCode");
        // Five characters are refused and six are accepted with the same code, so the password has
        // to be checked before the code is used up.
        QCOMPARE(errorCode([&] { store_->confirmPasswordReset(code, "abcde"); }), "weak-password");
        store_->confirmPasswordReset(code, "abcdef");
        QCOMPARE(store_->signIn(amel, "abcdef").uid, amelUid_);
    }

    void verificationMarksTheEmailVerified() {
        QVERIFY(!identityIsVerified(amel, amelPassword));
        store_->sendEmailVerification(amelUid_, settingsIn("ar"));
        const OutboxMail mail = onlyMail();
        QCOMPARE(mail.to, amel);
        QCOMPARE(mail.query("mode"), "verifyEmail");
        // Sending the mail alone must not verify anything; only applying the code does.
        QVERIFY(!identityIsVerified(amel, amelPassword));

        store_->applyActionCode(mail.query("oobCode"));
        QVERIFY(store_->account(amelUid_)->emailVerified);
        QVERIFY(identityIsVerified(amel, amelPassword));
    }

    // The profile beside the account: how it is before the code is applied,
    // and whether applying the code makes it active.
    void verificationActivatesTheProfile_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<std::optional<QVariantMap>>("profile");
        QTest::addColumn<bool>("activated");
        const QVariantMap inactive{{"name", "Amel"}, {"active", false}, {"requestDelete", false}};
        QVariantMap deletionRequested = inactive;
        deletionRequested["requestDelete"] = true;
        // QVariant turns the text "true" into a true boolean, so this row fails if the flag is
        // read by conversion without looking at its type.
        QVariantMap requestAsText = inactive;
        requestAsText["requestDelete"] = "true";
        QTest::newRow("e-mail verified") << "verifyEmail" << std::optional(inactive) << true;
        QTest::newRow("new address verified") << "verifyAndChangeEmail" << std::optional(inactive) << true;
        // A profile without the key counts as one with no deletion requested.
        QTest::newRow("no deletion key")
            << "verifyEmail" << std::optional(QVariantMap{{"active", false}}) << true;
        QTest::newRow("deletion requested") << "verifyEmail" << std::optional(deletionRequested) << false;
        QTest::newRow("deletion requested, new address")
            << "verifyAndChangeEmail" << std::optional(deletionRequested) << false;
        QTest::newRow("the text \"true\" is no request")
            << "verifyEmail" << std::optional(requestAsText) << true;
        // Applying the code must not create a profile: the expected result is still none.
        QTest::newRow("no profile yet") << "verifyEmail" << std::optional<QVariantMap>() << false;
    }
    void verificationActivatesTheProfile() {
        QFETCH(QString, mode);
        QFETCH(std::optional<QVariantMap>, profile);
        QFETCH(bool, activated);
        // Placed in the same folder as the accounts, which is all that links the two stores here.
        // The file appears after the account store was built, so the store has to find it later
        // than its own construction.
        backend::SqliteDocumentStore documents(dir_.filePath("documents.sqlite"));
        // A second inactive profile, to show that activation touches only the profile stored under
        // the account's uid.
        const QVariantMap someoneElse{{"name", "Karim"}, {"active", false}};
        documents.commit({testing::set("users/someone-else", someoneElse)});
        if (profile) documents.commit({testing::set("users/" + amelUid_, *profile)});
        // Returns no value for a missing document, so that "no profile" can be compared directly
        // with the row's expected value.
        const auto stored = [&](const QString& uid) -> std::optional<QVariantMap> {
            const auto found = documents.get("users/" + uid);
            if (!found) return std::nullopt;
            return backend::ValueCodec::decodeDocument(found->data);
        };

        if (mode == "verifyEmail")
            store_->sendEmailVerification(amelUid_, settingsIn("en"));
        else
            store_->verifyBeforeUpdateEmail(amelUid_, "amel.b@feustop.dz", settingsIn("en"));
        QCOMPARE(errorCode([&] { store_->applyActionCode(onlyMail().query("oobCode")); }), "");
        // The address is verified in every row, including those where the profile stays inactive
        // or does not exist.
        QVERIFY(store_->account(amelUid_)->emailVerified);

        std::optional<QVariantMap> expected = profile;
        // Rows marked as activated must bring a profile, since this reads the optional without a
        // check. Only this key may change; the comparison below covers the whole map.
        if (activated) (*expected)["active"] = true;
        QCOMPARE(stored(amelUid_), expected);
        QCOMPARE(stored("someone-else"), std::optional(someoneElse));
    }

    void emailChangeTakesEffectOnlyWhenApplied() {
        const QString newEmail = QStringLiteral("amel.b@feustop.dz");
        // The mail goes to the new address, so applying the code proves that the user can read
        // mail there. That is why the address counts as verified at the end.
        store_->verifyBeforeUpdateEmail(amelUid_, newEmail, settingsIn("en"));
        const OutboxMail mail = onlyMail();
        QCOMPARE(mail.to, newEmail);
        QCOMPARE(mail.query("mode"), "verifyAndChangeEmail");
        QCOMPARE(store_->account(amelUid_)->email, amel);
        // Until the code is applied the new address is unknown at sign-in, and the account keeps
        // the old one.
        QCOMPARE(errorCode([&] { store_->signIn(newEmail, amelPassword); }), "user-not-found");

        store_->applyActionCode(mail.query("oobCode"));
        QCOMPARE(store_->account(amelUid_)->email, newEmail);
        QCOMPARE(errorCode([&] { store_->signIn(amel, amelPassword); }), "user-not-found");
        const auto claims = store_->verifyToken(store_->signIn(newEmail, amelPassword).idToken, now_);
        QCOMPARE(claims.uid, amelUid_);
        QCOMPARE(claims.email, newEmail);
        QVERIFY(claims.emailVerified);
        // The old address is free again.
        QVERIFY(store_->signUp(amel, "another-1").uid != amelUid_);
    }

    // The rows cover two ways for the address to change. Through the store, old codes may be
    // removed along with the change; written straight into the file, they stay, so the store must
    // notice on use that a code belongs to an earlier address.
    void codesDieWhenTheAddressChanges_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("changedByAnOlderVersion");
        QTest::newRow("reset code") << "resetPassword" << false;
        QTest::newRow("verification code") << "verifyEmail" << false;
        QTest::newRow("change to another address") << "verifyAndChangeEmail" << false;
        // An older version changed the address and left the codes behind.
        QTest::newRow("reset code kept by an older version") << "resetPassword" << true;
        QTest::newRow("verification code kept by an older version") << "verifyEmail" << true;
    }
    void codesDieWhenTheAddressChanges() {
        QFETCH(QString, mode);
        QFETCH(bool, changedByAnOlderVersion);
        const QString newAddress = QStringLiteral("amel.b@feustop.dz");
        // Reads the current address for a reset, so the same helper works before and after the
        // change. The pending change goes to a third address, amel.c, which cannot be confused
        // with the amel.b the account moves to.
        const auto issue = [&] {
            if (mode == "resetPassword")
                store_->sendPasswordResetEmail(store_->account(amelUid_)->email, settingsIn("en"));
            if (mode == "verifyEmail") store_->sendEmailVerification(amelUid_, settingsIn("en"));
            if (mode == "verifyAndChangeEmail")
                store_->verifyBeforeUpdateEmail(amelUid_, "amel.c@feustop.dz", settingsIn("en"));
            return onlyMail().query("oobCode");
        };
        // Reset codes are spent through confirmPasswordReset and the other two kinds through
        // applyActionCode; the wrong call would be refused for its kind and prove nothing about
        // the address.
        const auto use = [&](const QString& code) {
            return errorCode([&] {
                if (mode == "resetPassword")
                    store_->confirmPasswordReset(code, "brand-new-1");
                else
                    store_->applyActionCode(code);
            });
        };
        const QString mailedBefore = issue();
        if (changedByAnOlderVersion) {
            changeAddressInTheFile(newAddress);
        } else {
            store_->verifyBeforeUpdateEmail(amelUid_, newAddress, settingsIn("en"));
            // onlyMail() finds just the second mail here, because issue() has already taken the
            // first.
            store_->applyActionCode(onlyMail().query("oobCode"));
        }
        QCOMPARE(store_->account(amelUid_)->email, newAddress);

        QCOMPARE(use(mailedBefore), "invalid-action-code");
        // A refused code must leave no trace: the address did not move on to amel.c, and the old
        // password still works below.
        QCOMPARE(store_->account(amelUid_)->email, newAddress);
        QCOMPARE(store_->signIn(newAddress, amelPassword).uid, amelUid_);
        // A code mailed to the current address works.
        QCOMPARE(use(issue()), "");
    }

    void mailsInTheRequestedLanguage_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("subject");
        QTest::newRow("verification, English") << "verifyEmail"
                                               << "en"
                                               << "en"
                                               << "Verify your e-mail address for Tavok Quilm";
        QTest::newRow("verification, Arabic") << "verifyEmail"
                                              << "ar"
                                              << "ar"
                                              << "تأكيد عنوان بريدك الإلكتروني في Tavok Quilm";
        // The region is dropped, so fr-DZ gives the French mail and lang=fr in the link.
        QTest::newRow("reset, French of Algeria") << "resetPassword"
                                                  << "fr-DZ"
                                                  << "fr"
                                                  << "Réinitialisez votre mot de passe Tavok Quilm";
        QTest::newRow("reset, Arabic") << "resetPassword"
                                       << "ar"
                                       << "ar"
                                       << "إعادة تعيين كلمة المرور في Tavok Quilm";
        QTest::newRow("change, French") << "verifyAndChangeEmail"
                                        << "fr"
                                        << "fr"
                                        << "Confirmez votre nouvelle adresse e-mail pour Tavok Quilm";
        // A language without its own text and an empty language both end in English, and the link
        // names the language used, not the one requested.
        QTest::newRow("change, German falls back to English")
            << "verifyAndChangeEmail"
            << "de"
            << "en"
            << "Confirm your new e-mail address for Tavok Quilm";
        QTest::newRow("reset, no language") << "resetPassword"
                                            << ""
                                            << "en"
                                            << "Reset your Tavok Quilm password";
    }
    void mailsInTheRequestedLanguage() {
        QFETCH(QString, mode);
        QFETCH(QString, requested);
        QFETCH(QString, language);
        QFETCH(QString, subject);
        const MailSettings settings{continueUrl, requested};
        QString recipient = amel;
        if (mode == "verifyEmail") store_->sendEmailVerification(amelUid_, settings);
        if (mode == "resetPassword") store_->sendPasswordResetEmail(amel, settings);
        if (mode == "verifyAndChangeEmail") {
            // A change of address is mailed to the new address, while the other two kinds go to
            // the one on the account.
            recipient = nadia;
            store_->verifyBeforeUpdateEmail(amelUid_, nadia, settings);
        }
        const OutboxMail mail = onlyMail();
        QCOMPARE(mail.to, recipient);
        QCOMPARE(mail.language, language);
        QCOMPARE(mail.subject, subject);
        QCOMPARE(mail.query("mode"), mode);
        QCOMPARE(mail.query("lang"), language);
        // The fully encoded link must fill a line of its own. If it were wrapped or had text
        // beside it, the lookup would fail.
        QVERIFY(lines(mail.body).contains(mail.link.toString(QUrl::FullyEncoded)));
        QVERIFY(mail.body.contains(recipient));
    }

    void outboxIsForTheOwnerOnly_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("new outbox") << false;
        QTest::newRow("outbox left open to others") << true;
    }
    void outboxIsForTheOwnerOnly() {
        QFETCH(bool, folderExists);
        const QString outbox = dir_.filePath("outbox");
        if (folderExists) {
            QVERIFY(QDir().mkpath(outbox));
            // Gives group and others read and enter rights, which sending a mail must take away
            // again.
            QVERIFY(QFile::setPermissions(outbox, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                      QFile::ExeOther));
        }
        store_->sendPasswordResetEmail(amel, settingsIn("en"));
        // Lists the folder directly instead of taking the mail, so the file is still there for the
        // permission check.
        const QStringList files = QDir(outbox).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        // The first part is the test clock in UTC, followed by eight lower-case letters or digits.
        QVERIFY2(QRegularExpression("^20250615-150640-[a-z0-9]{8}\\.eml$").match(files.first()).hasMatch(),
                 qPrintable(files.first()));
        // Qt reports the current user's rights next to the owner's. They are masked out so that
        // only owner, group and other are compared.
        QCOMPARE(QFile::permissions(outbox) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(
            QFile::permissions(QDir(outbox).filePath(files.first())) & ~(QFile::ReadUser | QFile::WriteUser),
            QFile::ReadOwner | QFile::WriteOwner);
    }

    void codesAndLinksStayOutOfTheLogAndTheDatabase() {
        QStringList log;
        // Set before the handler is installed, so that no message is lost.
        capturedLog = &log;
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);

        store_->sendPasswordResetEmail(amel, settingsIn("en"));
        const OutboxMail reset = onlyMail();
        store_->sendEmailVerification(amelUid_, settingsIn("en"));
        const OutboxMail verify = onlyMail();
        // A refusal, two successes and a reused code are all run, so that messages logged on
        // either path are searched.
        QCOMPARE(errorCode([&] { store_->confirmPasswordReset(reset.query("oobCode"), "x"); }),
                 "weak-password");
        store_->confirmPasswordReset(reset.query("oobCode"), "brand-new-1");
        store_->applyActionCode(verify.query("oobCode"));
        QCOMPARE(errorCode([&] { store_->applyActionCode(verify.query("oobCode")); }), "invalid-action-code");

        qInstallMessageHandler(previous);
        capturedLog = nullptr;
        const QString logText = log.join('\n');
        // Shows that messages really were captured; with an empty log the searches below would
        // pass without meaning anything.
        QVERIFY(logText.contains(amelUid_));

        // In write-ahead mode recent changes may be only in the -wal file, and closing the last
        // connection normally folds it into the main file and deletes it. Both files are therefore
        // read while the store is open, and the main file again after it closes.
        const QByteArray whileOpen = readFileOrEmpty(dir_.filePath("accounts.sqlite")) +
                                     readFileOrEmpty(dir_.filePath("accounts.sqlite-wal"));
        store_.reset();
        const QByteArray stored = whileOpen + readFileOrEmpty(dir_.filePath("accounts.sqlite"));
        // The address must be found in plain form, which shows that the bytes read hold the
        // account data.
        QVERIFY(stored.contains(amel.toUtf8()));
        for (const OutboxMail& mail : {reset, verify}) {
            const QString code = mail.query("oobCode");
            QVERIFY(!code.isEmpty());
            QVERIFY2(!logText.contains(code), qPrintable(mail.query("mode")));
            QVERIFY2(!stored.contains(code.toLatin1()), qPrintable(mail.query("mode")));
            // The code could also be kept as its decoded 32 bytes, which a search for the text
            // would miss.
            QVERIFY(!stored.contains(QByteArray::fromBase64(code.toLatin1(), QByteArray::Base64UrlEncoding)));
        }
        QVERIFY(!logText.contains("tavok://"));
        QVERIFY(!logText.contains("brand-new-1"));
    }
};

// Runs with a core application only, without a GUI. The class is defined in this source file, so
// the moc output is included below it.
QTEST_GUILESS_MAIN(AccountActionsTest)
#include "tst_account_actions.moc"
