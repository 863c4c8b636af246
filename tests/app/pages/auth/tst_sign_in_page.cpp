/*
 * Drives the sign-in form with simulated clicks and checks what follows in the window, the log,
 * the toasts and the signed-in user. One fixture holds the back end, the loopback Google and the
 * window for the whole run, while init and cleanup give each data row a signed-out start in
 * English and close its window afterwards. A typical row opens the page, sets the fields, clicks,
 * and then waits with the QTRY macros, because a sign-in finishes later in the event loop. Log
 * lines are counted before the click and again after it, since earlier rows may have logged the
 * same text.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "auth_pages_fixture.h"
#include "extensions/my_string.h"
#include "pages/auth/forgot_password_page.h"
#include "pages/auth/sign_in_page.h"
#include "pages/auth/sign_up_page.h"
#include "pages/auth/widgets/busy_button.h"
#include "pages/auth/widgets/google_button.h"
#include "pages/auth/widgets/password_field.h"
#include "shared/phone_field/waiting_phone_field.h"

using namespace testing;

// The sign-in page through the app's router on a whole temporary back end,
// Google played on loopback.
class SignInPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthPagesFixture> fixture;
    // Counts up over the whole run and is not reset in init: the back end outlives the rows, so an
    // address used twice would meet the account an earlier row made.
    int nextAddress = 0;

    QString newEmail() { return QStringLiteral("member%1@feu-stop.dz").arg(++nextAddress); }

    // Returns the page once it has been built at least once, or null if the route gives no such
    // page or five seconds pass. Its inputs and buttons are used right after, so callers check the
    // pointer first. QVERIFY cannot stand in here, as it returns without a value.
    SignInPage* openSignIn() {
        auto* page = fixture->open<SignInPage>(QStringLiteral("/signIn"));
        if (!page || !QTest::qWaitFor([page] { return page->buildCount() > 0; }, 5000)) return nullptr;
        return page;
    }

    // Replaces what the fields hold, so a second call does not append to the first. The text goes
    // in as given, blanks included, which the rows with blanks rely on.
    static void type(SignInPage* page, const QString& email, const QString& password) {
        page->emailInput()->setText(email);
        page->passwordInput()->setText(password);
    }

    // Counts sign-ins that got as far as waiting for the authentication. The absolute number means
    // little because it includes earlier rows; compare two readings to see whether a click started
    // one.
    int attemptsLogged() const {
        return AuthPagesFixture::logFile().count(QStringLiteral("afterSignIn: waiting for authFuture"));
    }

private slots:
    // Runs once, before the first row; accounts and log lines made by one row are therefore still
    // there for the next.
    void initTestCase() { fixture = std::make_unique<AuthPagesFixture>(); }
    void cleanupTestCase() { fixture.reset(); }
    // Runs before each data row. Language and Google's refusal are set again because a row can
    // leave them changed, above all when a failed check makes it return early. If the sign-out
    // fails, QtTest does not run the row.
    void init() {
        AuthPagesFixture::useLanguage(QStringLiteral("en"));
        fixture->google.setDenying(false);
        QVERIFY(fixture->signOutEverywhere());
    }
    // Runs after a failed row as well, so the next one opens its page in a fresh window.
    void cleanup() { fixture->closeWindow(); }

    // Refused sign-ins: the client's refusal in an error toast in the
    // interface language; an address no profile holds only in the log. Either
    // way the typed values stay and nobody is signed in.
    void refusedSignInsSayWhy_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("button");
        // The log line keeps its English text in the three languages, so these rows share it; just
        // the toast and the button label are translated.
        const QString wrong =
            "afterSignIn: FirebaseAuthException [firebase_auth/wrong-password] The password is wrong.";
        QTest::newRow("wrong password") << "en" << true << "The password is wrong." << wrong << "Log in";
        QTest::newRow("wrong password, Arabic")
            << "ar" << true << "كلمة المرور غير صحيحة." << wrong << "تسجيل الدخول";
        QTest::newRow("wrong password, French")
            << "fr" << true << "Le mot de passe est incorrect." << wrong << "Se connecter";
        // An empty toast column means that no error toast may appear, not that one with empty text
        // is expected.
        QTest::newRow("unknown e-mail") << "en" << false << ""
                                        << "afterSignIn: exception NoFirebaseUserException: no_user"
                                        << "Log in";
    }
    void refusedSignInsSayWhy() {
        QFETCH(QString, language);
        QFETCH(bool, known);
        QFETCH(QString, toast);
        QFETCH(QString, logged);
        QFETCH(QString, button);
        AuthPagesFixture::useLanguage(language);
        const QString email = newEmail();
        // Without this the address stays unknown to the back end, which is how the last row gets
        // its different log line.
        if (known) fixture->seedAccount(email);
        const QString typedPassword = QStringLiteral("Not-The-One7");

        SignInPage* page = openSignIn();
        QVERIFY(page);
        // Checked before the click to show that the page was built in the row's language; the same
        // label must be back once the attempt ends.
        QCOMPARE(page->signInButton()->text(), button);
        // The three wrong-password rows log the same line, so the third may start from a count of
        // 2 and has to reach 3.
        const qsizetype before = AuthPagesFixture::logFile().count(logged);
        type(page, email, typedPassword);
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        // The log is waited for first. Straight after the click the page might not be waiting yet,
        // and checking that alone could pass before the attempt had run.
        QTRY_COMPARE(AuthPagesFixture::logFile().count(logged), before + 1);
        QTRY_VERIFY(!page->waiting());
        QTRY_COMPARE(page->signInButton()->text(), button);

        // The whole list is compared, so a second error toast fails the row just as a missing one
        // does.
        QCOMPARE(fixture->toasts(ToastificationType::error),
                 toast.isEmpty() ? QStringList() : QStringList{toast});
        QCOMPARE(fixture->toasts(ToastificationType::warning), QStringList());
        QCOMPARE(page->emailInput()->text(), email);
        QCOMPARE(page->passwordInput()->text(), typedPassword);
        QVERIFY(!AuthService::uid());
        QCOMPARE(AuthPagesFixture::path(), QString("/signIn"));
        // The typed password must not turn up in what the fixture reports as written, even though
        // the sign-in was refused.
        QVERIFY(!fixture->written().contains(typedPassword));
    }

    // Nothing is sent while the form is wrong: the first wrong field takes
    // the focus and its message shows in a warning toast.
    void aWrongFormStaysHere_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("no e-mail") << ""
                                   << "whatever"
                                   << "email"
                                   << "This field cannot be empty.";
        // Both fields are wrong here, yet the e-mail is expected to take the focus because it
        // comes first.
        QTest::newRow("no e-mail, no password") << ""
                                                << ""
                                                << "email"
                                                << "This field cannot be empty.";
        // The address has an @ but no dot in its domain, which is enough for the form to refuse
        // it.
        QTest::newRow("not an e-mail") << "amel@feu-stop"
                                       << "whatever"
                                       << "email"
                                       << "This field requires a valid email address.";
        // Three blanks are not an empty string, but the form must treat them as one. The e-mail is
        // valid, so the password is the first wrong field.
        QTest::newRow("a password of blanks") << "amel@feu-stop.dz"
                                              << "   "
                                              << "password"
                                              << "This field cannot be empty.";
    }
    void aWrongFormStaysHere() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, field);
        QFETCH(QString, message);
        SignInPage* page = openSignIn();
        QVERIFY(page);
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus check below needs this wait.
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
        // Read before the click and compared at the end: an unchanged count shows that the refused
        // form never started a sign-in.
        const int attempts = attemptsLogged();
        type(page, email, password);
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);

        QTRY_COMPARE(fixture->toasts(ToastificationType::warning), QStringList{message});
        // The two inputs have different pointer types, so one branch is cast to QWidget* and the
        // other converts to match.
        QWidget* input = field == "email" ? static_cast<QWidget*>(page->emailInput()) : page->passwordInput();
        QTRY_COMPARE(QApplication::focusWidget(), input);
        QVERIFY(!page->waiting());
        QCOMPARE(attemptsLogged(), attempts);
    }

    // Any password the account was made with passes the form: one made
    // under the reset page's rule (six characters) signs in too. The page
    // does not navigate; the guards take the new user on.
    void aRightPasswordSignsIn_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("around");
        QTest::newRow("made on sign-up") << QString::fromLatin1(AuthPagesFixture::kPassword) << "";
        // Sign-up would refuse this password for lacking an upper case letter and a digit. Signing
        // in must not apply those rules, or the owner of such an account would be locked out.
        QTest::newRow("six lower-case letters, made on reset") << "abcdef"
                                                               << "";
        // Pasted with blanks around it: the e-mail is the text between them.
        QTest::newRow("e-mail with blanks around it")
            << QString::fromLatin1(AuthPagesFixture::kPassword) << "  ";
    }
    void aRightPasswordSignsIn() {
        QFETCH(QString, password);
        QFETCH(QString, around);
        const QString email = newEmail();
        // The account is made straight on the back end's device client, without the sign-up page,
        // so the password can be one which that page refuses. This also signs the user in, hence
        // the sign-out that follows.
        const QString uid = fixture->backend->device().signUp(email, password);
        fixture->backend->device().signOut();
        engine::db::Batch profile;
        // Merges a profile with just the uid and the e-mail into "users/" plus the uid. What it
        // leaves out is what later sends the user on to the profile page.
        profile.append({engine::db::WriteKind::Merge, "users/" + uid, {{"uid", uid}, {"email", email}}});
        fixture->backend->commitPastTheRules(profile);
        // Wait until the app has seen the sign-out. Otherwise the uid left from making the account
        // would satisfy the comparison below before the page had signed anyone in.
        QTRY_VERIFY(!AuthService::uid());

        SignInPage* page = openSignIn();
        QVERIFY(page);
        // With two blanks on each side the field holds "  member9@feu-stop.dz  " for example,
        // while the account is stored under the bare address.
        type(page, around + email + around, password);
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        // uid() is an optional, so the expected value is wrapped too; a signed-out state then
        // compares as unequal instead of being read as a string.
        QTRY_COMPARE(AuthService::uid(), std::optional<QString>(uid));
        // The profile lacks its names, phone and address: on to complete it.
        QTRY_COMPARE(AuthPagesFixture::path(), QString("/settings/profile"));
        // Only the profile page's own request to complete it; nothing from the sign-in.
        QTRY_COMPARE(fixture->allToasts(), QStringList{"You have to fill your profile"});
        QTRY_VERIFY(AuthPagesFixture::logFile().contains("afterSignIn: done"));
        QVERIFY(!fixture->written().contains(password));
    }

    void googleSignsInAndACancelLeavesNobody() {
        SignInPage* page = openSignIn();
        QVERIFY(page);

        // Cancelled at Google: the operation ends without anyone and without
        // a message, the form emptied.
        fixture->google.setDenying(true);
        // Filled in just to show that the Google attempt empties the form, unlike a refused
        // password sign-in, which leaves the typed values.
        type(page, QStringLiteral("typed@feu-stop.dz"), QStringLiteral("typed-secret"));
        // A cancelled attempt also ends with this log line, so one more of them marks its end
        // where neither a user nor a toast would.
        const qsizetype done = AuthPagesFixture::logFile().count("afterSignIn: done");
        QTest::mouseClick(page->googleButton(), Qt::LeftButton);
        QTRY_COMPARE(AuthPagesFixture::logFile().count("afterSignIn: done"), done + 1);
        QTRY_VERIFY(!page->waiting());
        QVERIFY(!AuthService::uid());
        // Checked apart from the uid: the client can remember a Google account while nobody is
        // signed in to the app, and a cancel must not leave that behind either.
        QVERIFY(!AuthService::isCurrentUserCache());
        QCOMPARE(fixture->allToasts(), QStringList());
        QCOMPARE(page->emailInput()->text(), QString());
        QCOMPARE(page->passwordInput()->text(), QString());

        // Accepted: signed in with the Google account, and on to the profile.
        fixture->google.setDenying(false);
        QJsonObject profile = FakeIdentityProvider::defaultProfile();
        // The subject is what identifies an account in OpenID Connect, so a value of its own keeps
        // this person apart from the default profile.
        profile["sub"] = "google-sign-in-page";
        profile["email"] = "amina.signin@example.dz";
        fixture->google.setProfile(profile);
        // The same page is used again without reopening it, which also shows that a cancel leaves
        // its Google button working.
        QTest::mouseClick(page->googleButton(), Qt::LeftButton);
        QTRY_VERIFY(AuthService::uid().has_value());
        // The stream's value is an optional around an optional user. value_or folds "nothing
        // received yet" and "nobody" into one empty result.
        const auto user = [] { return AuthService::userStream().value().value_or(std::nullopt); };
        // The profile may arrive after the uid, so it is waited for separately. Testing user()
        // first keeps the e-mail from being read off an empty optional.
        QTRY_VERIFY(user() && user()->email == "amina.signin@example.dz");
        QTRY_COMPARE(AuthPagesFixture::path(), QString("/settings/profile"));
    }

    // A Google account the sign-in client still remembers: the card asks to
    // sign out first, and signing out brings the form back.
    void aRememberedAccountMustSignOutFirst() {
        // Signs in with the Google client alone, below the app's own sign-in, so that an account
        // is remembered before the page opens.
        const auto remembered = awaitTask(fixture->backend->device().signIn().googleSignIn());
        QVERIFY(remembered.has_value());
        QVERIFY(AuthService::isCurrentUserCache());

        SignInPage* page = openSignIn();
        QVERIFY(page);
        // The form and the signed-in content take turns: here the second shows and the form is
        // hidden, and signing out swaps them.
        QTRY_VERIFY(page->signedInContent()->isVisible());
        QVERIFY(!page->formContent()->isVisible());
        QCOMPARE(page->signOutButton()->text(), QString("Sign out"));
        const auto labels = page->signedInContent()->findChildren<QLabel*>();
        QStringList texts;
        // Collects the texts at any depth inside the card, so the checks do not depend on the
        // order or nesting of the labels.
        for (const QLabel* label : labels) texts << label->text();
        QVERIFY(texts.contains("You are already signed in"));
        QVERIFY(texts.contains("You have to sign out first"));

        QTest::mouseClick(page->signOutButton(), Qt::LeftButton);
        QTRY_VERIFY(!AuthService::isCurrentUserCache());
        QTRY_VERIFY(page->formContent()->isVisible());
        QVERIFY(!page->signedInContent()->isVisible());
    }

    void theEyeShowsThePassword() {
        SignInPage* page = openSignIn();
        QVERIFY(page);
        QCOMPARE(page->passwordInput()->echoMode(), QLineEdit::Password);
        // Triggers the action itself instead of clicking at a position, so the test does not
        // depend on where the eye is drawn.
        page->passwordInput()->eyeAction()->trigger();
        QTRY_VERIFY(page->passwordVisible());
        QCOMPARE(page->passwordInput()->echoMode(), QLineEdit::Normal);
        // Toggles back through the page's own method, showing that the echo mode follows the
        // page's state and not just the action.
        page->switchVisibility();
        QTRY_COMPARE(page->passwordInput()->echoMode(), QLineEdit::Password);
    }

    // The button column holds object names, looked up with findChild, so renaming a button in the
    // page breaks its row.
    void theLinksOpenTheirPages_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("arrival");
        QTest::newRow("forgot password") << "forgotPasswordButton"
                                         << "/signIn/forgotPassword";
        QTest::newRow("sign up") << "signUpButton"
                                 << "/signIn/signUp";
    }
    void theLinksOpenTheirPages() {
        QFETCH(QString, button);
        QFETCH(QString, arrival);
        SignInPage* page = openSignIn();
        QVERIFY(page);
        auto* link = page->findChild<QPushButton*>(button);
        QVERIFY(link);
        QTest::mouseClick(link, Qt::LeftButton);
        QTRY_COMPARE(AuthPagesFixture::path(), arrival);
        // Back again once the sign-up card has its country: the push the
        // link made ends with its page, and no lookup outlives it.
        const auto settled = [this] {
            // Looks at whatever phone fields the window holds at that moment. The
            // forgotten-password row passes at once if there are none, as the loop then has
            // nothing to refuse.
            for (const WaitingPhoneField* field : fixture->window->findChildren<WaitingPhoneField*>())
                if (field->pending()) return false;
            return true;
        };
        QTRY_VERIFY(settled());
        RoutingService::router()->pop();
        QTRY_COMPARE(AuthPagesFixture::path(), QString("/signIn"));
        // The path can change before the popped page is deleted, so its disappearance from the
        // window is waited for separately.
        QTRY_VERIFY(fixture->window->findChildren<ForgotPasswordPage*>().isEmpty());
        QTRY_VERIFY(fixture->window->findChildren<SignUpPage*>().isEmpty());
    }
};

// Makes the QApplication that widgets need and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(SignInPageTest)
#include "tst_sign_in_page.moc"
