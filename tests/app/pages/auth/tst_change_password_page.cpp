#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "account_pages_fixture.h"
#include "pages/auth/change_password_page.h"
#include "pages/auth/widgets/busy_button.h"
#include "pages/auth/widgets/password_field.h"
#include "shared/forms/form_field.h"

using namespace testing;

// The change-password page through the app's router on a whole temporary
// back end, with Google played on loopback.
class ChangePasswordPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AccountPagesFixture> fixture;
    int nextAddress = 0;

    QString newEmail() { return QStringLiteral("omar%1@feu-stop.dz").arg(++nextAddress); }

    ChangePasswordPage* openPage() {
        fixture->showRouter(QStringLiteral("/settings/profile/changePassword"), 1400);
        if (!QTest::qWaitFor([&] { return fixture->shown<ChangePasswordPage>() != nullptr; }, 5000))
            return nullptr;
        ChangePasswordPage* page = fixture->shown<ChangePasswordPage>();
        if (!QTest::qWaitFor([page] { return page->buildCount() > 0; }, 5000)) return nullptr;
        return page;
    }

    static void fill(ChangePasswordPage* page, const QString& old, const QString& password,
                     const QString& confirm) {
        for (auto [input, text] :
             {std::pair(page->oldPasswordInput(), old), std::pair(page->passwordInput(), password),
              std::pair(page->confirmPasswordInput(), confirm)}) {
            input->clear();
            QTest::keyClicks(input, text);
        }
    }

private slots:
    void init() { fixture = std::make_unique<AccountPagesFixture>(); }
    void cleanup() {
        const QStringList leaks = fixture->log.linesWith("Passw0rd");
        fixture.reset();
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join('\n')));
    }

    // The form's rules, in change mode; nothing is sent while one refuses.
    void theFormRefusesBeforeSending_data() {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("no current password") << ""
                                             << "second-Passw0rd"
                                             << "second-Passw0rd"
                                             << "old_password"
                                             << "This field cannot be empty.";
        QTest::newRow("short") << "first-Passw0rd"
                               << "abc12"
                               << "abc12"
                               << "password"
                               << "Value must have a length greater than or equal to 6.";
        QTest::newRow("mismatch") << "first-Passw0rd"
                                  << "second-Passw0rd"
                                  << "second-Passw0rd!"
                                  << "confirm_password"
                                  << "Passwords do not match";
    }
    void theFormRefusesBeforeSending() {
        QFETCH(QString, old);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, field);
        QFETCH(QString, message);
        QVERIFY(!fixture->signUpByEmail(newEmail(), true).isEmpty());
        ChangePasswordPage* page = openPage();
        QVERIFY(page);
        QVERIFY(page->changeMode());
        fill(page, old, password, confirm);
        page->submitButton()->click();
        QCOMPARE(page->field(field)->errorText(), message);
        QVERIFY(!page->busy());
        QVERIFY(AuthService::uid());
    }

    // A wrong current password is refused with the back end's message and
    // the page stays; the right one changes it, signs the user out and the
    // sign-in page follows, where the new password signs in.
    void changingThePasswordSignsOut() {
        const QString email = newEmail();
        QVERIFY(!fixture->signUpByEmail(email, true).isEmpty());
        ChangePasswordPage* page = openPage();
        QVERIFY(page);
        QCOMPARE(page->submitButton()->label(), "Change Password");
        QVERIFY(!page->noPasswordTitle()->isVisible());

        fill(page, "wrong-Passw0rd", "second-Passw0rd", "second-Passw0rd");
        page->submitButton()->click();
        QVERIFY(page->busy());
        QVERIFY(!page->submitButton()->isEnabled());
        QTRY_VERIFY(!page->busy());
        // The button comes back with the page's next build.
        QTRY_VERIFY(page->submitButton()->isEnabled());
        QCOMPARE(fixture->toastTexts().size(), 1);
        QVERIFY(AuthService::uid());
        QCOMPARE(page->passwordInput()->text(), "second-Passw0rd");

        fill(page, AccountPagesFixture::kPassword, "second-Passw0rd", "second-Passw0rd");
        page->submitButton()->click();
        // The new password is hashed first, which takes seconds on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(fixture->toastWith("Password changed successfully"), 20000);
        QTRY_VERIFY(!AuthService::uid());
        QTRY_COMPARE(AccountPagesFixture::path(), QStringLiteral("/signIn"));
        awaitTask(AuthService::emailSignIn(email, "second-Passw0rd"));
        QTRY_VERIFY(AuthService::uid());
    }

    // An account that only signs in with Google is given a password, and
    // can then sign in with its e-mail.
    void aGoogleOnlyAccountSetsAPassword() {
        const QString email = newEmail();
        QVERIFY(!fixture->signUpWithGoogle(email, true).isEmpty());
        ChangePasswordPage* page = openPage();
        QVERIFY(page);
        QVERIFY(!page->changeMode());
        QVERIFY(page->noPasswordTitle()->isVisible());
        QCOMPARE(page->noPasswordTitle()->text(), "You dont have a password yet");
        QVERIFY(!page->oldPasswordInput()->isVisible());
        QCOMPARE(page->submitButton()->label(), "Set Password");

        fill(page, "", "set-Passw0rd", "set-Passw0rd");
        page->submitButton()->click();
        // The new password is hashed first, which takes seconds on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(fixture->toastWith("Password changed successfully"), 20000);
        QTRY_VERIFY(!AuthService::uid());
        awaitTask(AuthService::emailSignIn(email, "set-Passw0rd"));
        QTRY_VERIFY(AuthService::uid());
        QTRY_VERIFY(AccountPagesFixture::shownAccount());
        QVERIFY(AccountPagesFixture::shownAccount()->providers.contains("password"));
    }
};

QTEST_MAIN(ChangePasswordPageTest)
#include "tst_change_password_page.moc"
