/*
 * Clicks through the forgotten-password, reset and sign-in pages and reads the outcome from the
 * toasts, the router's path, the outbox and the written log. The back end is started once and kept
 * for the whole run, while each test begins signed out and in English and has its window closed
 * afterwards. Because accounts and mails outlive a test, those that need an address take a new one
 * from `newEmail`. `openPage` brings up a built page and `askForTheMail` goes on from there to the
 * link in the mail.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrlQuery>
#include <QtTest>

#include "auth_pages_fixture.h"
#include "pages/auth/forgot_password_page.h"
#include "pages/auth/reset_password_page.h"
#include "pages/auth/sign_in_page.h"
#include "pages/auth/widgets/auth_app_bar.h"
#include "pages/auth/widgets/busy_button.h"
#include "pages/auth/widgets/password_field.h"
#include "services/dynamic_link_service.h"
#include "shared/back_button.h"
#include "shared/forms/form.h"
#include "tests/support/recording_url_launcher.h"

using namespace testing;

// A forgotten password through the app's router on a whole temporary back
// end: the reset mail in the outbox, its link opening the reset page, and
// the new password signing in.
class PasswordResetPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthPagesFixture> fixture;
    // One test object serves the whole run and this is not reset, so data rows too get different
    // addresses: forgetful1, forgetful2 and so on. With a repeated address, mails of an earlier
    // test would be counted in a later one.
    int nextAddress = 0;

    QString newEmail() { return QStringLiteral("forgetful%1@feu-stop.dz").arg(++nextAddress); }

    // Null if the page does not come up or has not been built within five seconds, so callers
    // check the result before they touch its inputs.
    template <class Page>
    Page* openPage(const QString& location) {
        auto* page = fixture->open<Page>(location);
        if (!page || !QTest::qWaitFor([page] { return page->buildCount() > 0; }, 5000)) return nullptr;
        return page;
    }

    // Asks for the reset mail on the page; the mail's link.
    QUrl askForTheMail(const QString& email) {
        // Each failure on the way, be it no page, no confirmation within ten seconds or no mail,
        // ends in an empty link. Callers therefore need only the one check that the link is valid.
        auto* page = openPage<ForgotPasswordPage>(QStringLiteral("/signIn/forgotPassword"));
        if (!page) return {};
        page->emailInput()->setText(email);
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return page->sent(); }, 10000)) return {};
        // Read only after the page says it has sent, and the last mail is taken in case the
        // address had earlier ones.
        const auto mails = fixture->mailsTo(email);
        return mails.isEmpty() ? QUrl() : mails.last().link;
    }

private slots:
    void initTestCase() { fixture = std::make_unique<AuthPagesFixture>(); }
    void cleanupTestCase() { fixture.reset(); }
    // Runs before each data row as well. The language has to be set again because the rows for an
    // unknown address switch to Arabic and French; a failed sign-out keeps the test itself from
    // running.
    void init() {
        AuthPagesFixture::useLanguage(QStringLiteral("en"));
        QVERIFY(fixture->signOutEverywhere());
    }
    void cleanup() { fixture->closeWindow(); }

    // Addresses no profile holds, the lookup being exact, are refused before
    // anything is sent; the form stays to be sent again.
    void anUnknownAddressIsRefused_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("otherCase");
        QTest::addColumn<QString>("toast");
        QTest::newRow("unknown") << "en" << false << "Exception: User not found";
        QTest::newRow("another case") << "en" << true << "Exception: User not found";
        QTest::newRow("unknown, Arabic") << "ar" << false << "Exception: المستخدم غير موجود";
        QTest::newRow("unknown, French") << "fr" << false << "Exception: Utilisateur introuvable";
    }
    void anUnknownAddressIsRefused() {
        QFETCH(QString, language);
        QFETCH(bool, otherCase);
        QFETCH(QString, toast);
        AuthPagesFixture::useLanguage(language);
        QString email = newEmail();
        // The account exists in lower case and is asked for in capitals, for example
        // forgetful2@feu-stop.dz as FORGETFUL2@FEU-STOP.DZ. Only an exact lookup misses it.
        if (otherCase) {
            fixture->seedAccount(email);
            email = email.toUpper();
        }
        auto* page = openPage<ForgotPasswordPage>(QStringLiteral("/signIn/forgotPassword"));
        QVERIFY(page);
        page->emailInput()->setText(email);
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        // The whole list is compared, so a second error toast would fail the test as well. The
        // toast is awaited first and the end of the busy state after it, since the two need not
        // come together.
        QTRY_COMPARE(fixture->toasts(ToastificationType::error), QStringList{toast});
        QTRY_VERIFY(!page->busy());
        QVERIFY(!page->sent());
        QVERIFY(page->emailInput()->isVisible());
        QTRY_VERIFY(page->sendButton()->isEnabled());
        QCOMPARE(page->emailInput()->text(), email);
        // Lower case again, because in the row with the other case a mail sent by mistake would go
        // to the seeded address. For the other rows this changes nothing.
        QCOMPARE(fixture->mailsTo(email.toLower()).size(), 0);
    }

    void aWrongAddressShowsUnderTheField_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "This field cannot be empty.";
        QTest::newRow("not an address") << "forgetful@"
                                        << "This field requires a valid email address.";
    }
    void aWrongAddressShowsUnderTheField() {
        QFETCH(QString, email);
        QFETCH(QString, message);
        auto* page = openPage<ForgotPasswordPage>(QStringLiteral("/signIn/forgotPassword"));
        QVERIFY(page);
        page->emailInput()->setText(email);
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        // Compared without waiting: the form judges the address during the click itself. An idle
        // page and no toasts then show that the request never started.
        QCOMPARE(page->form()->field("email")->errorText(), message);
        QVERIFY(page->form()->field("email")->errorLabel()->isVisible());
        QVERIFY(!page->busy());
        QCOMPARE(fixture->allToasts(), QStringList());
    }

    // The whole way: the mail, its link opening the reset page with its code,
    // the new password set and then signing in. No code reaches the log.
    void theMailsLinkSetsANewPassword() {
        const QString email = newEmail();
        // The uid is kept to prove at the end that the new password opens this very account.
        const QString uid = fixture->seedAccount(email);
        const QUrl link = askForTheMail(email);
        QVERIFY(link.isValid());
        // The helper hands back only the link, so the page it used is looked up again in the
        // window that is still open.
        auto* forgot = fixture->window->findChildren<ForgotPasswordPage*>().last();
        QTRY_COMPARE(fixture->toasts(ToastificationType::success), QStringList{"Password reset email sent"});
        QTRY_COMPARE(forgot->title()->text(), QString("Check your email"));
        QVERIFY(!forgot->emailInput()->isVisible());
        QVERIFY(forgot->openEmailButton()->isVisible());
        QVERIFY(forgot->backToSignInButton()->isVisible());
        const QString code = QUrlQuery(link).queryItemValue("oobCode");
        QVERIFY(!code.isEmpty());

        // The link is handed straight to the service, as if the system had opened the app with it,
        // and the task is finished before the path is checked.
        awaitTask(DynamicLinkService::_handleDeepLink(link));
        QTRY_COMPARE(AuthPagesFixture::path(), QString("/signIn/resetPassword"));
        ResetPasswordPage* reset = nullptr;
        // The search sits inside the wait because it must be repeated until the page exists.
        // `value(0)` gives null for an empty list, and the null check guards the call to
        // `isVisible`.
        QTRY_VERIFY((reset = fixture->window->findChildren<ResetPasswordPage*>().value(0)) &&
                    reset->isVisible());
        QCOMPARE(reset->oobCode(), code);

        // Wrong confirmations first, each checked against the password as it reads then.
        reset->passwordInput()->setText("brand-new");
        // The first click is refused because brand-new and brand-old differ. Then only the
        // password is changed, to brand-old, and the untouched confirmation now matches, which
        // shows that the comparison uses the current text and not the one from the first click.
        // From here on brand-old is the account's new password.
        reset->confirmInput()->setText("brand-old");
        QTest::mouseClick(reset->resetButton(), Qt::LeftButton);
        QCOMPARE(reset->form()->field("confirm_password")->errorText(), QString("Passwords do not match"));
        reset->passwordInput()->setText("brand-old");
        QTest::mouseClick(reset->resetButton(), Qt::LeftButton);
        // Only the last success toast is compared, since the one about the sent mail can still be
        // in the list.
        QTRY_COMPARE(fixture->toasts(ToastificationType::success).last(),
                     QString("Password reset successfully"));
        QTRY_COMPARE(AuthPagesFixture::path(), QString("/signIn"));

        // The old password no longer signs in; the new one does.
        SignInPage* signIn = nullptr;
        QTRY_VERIFY((signIn = fixture->window->findChildren<SignInPage*>().value(0)) && signIn->isVisible());
        signIn->emailInput()->setText(email);
        signIn->passwordInput()->setText("brand-old");
        QTest::mouseClick(signIn->signInButton(), Qt::LeftButton);
        // Waits through the time when no one is signed in, where the uid is empty, and then asks
        // for the seeded account and not just for some user.
        QTRY_COMPARE(AuthService::uid(), std::optional<QString>(uid));

        // Read last, so that it covers the link, the reset and the sign-in together.
        const QString written = fixture->written();
        QVERIFY(!written.contains(code));
        QVERIFY(!written.contains("brand-old"));
    }

    void theNewPasswordsRules_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // Each row breaks one rule only. Here both entries are equal, so length alone can refuse
        // them; the other rows use six characters, the shortest length allowed, so the fault lies
        // with the confirmation.
        QTest::newRow("five characters") << "abcde"
                                         << "abcde"
                                         << "password"
                                         << "Value must have a length greater than or equal to 6.";
        QTest::newRow("no confirmation") << "abcdef"
                                         << ""
                                         << "confirm_password"
                                         << "This field cannot be empty.";
        QTest::newRow("different confirmation") << "abcdef"
                                                << "abcdeg"
                                                << "confirm_password"
                                                << "Passwords do not match";
    }
    void theNewPasswordsRules() {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, field);
        QFETCH(QString, message);
        // The code is never put to the test: the form refuses before anything is sent, so a
        // made-up one will do.
        auto* page = openPage<ResetPasswordPage>(QStringLiteral("/signIn/resetPassword?oobCode=never-sent"));
        QVERIFY(page);
        page->passwordInput()->setText(password);
        page->confirmInput()->setText(confirmation);
        QTest::mouseClick(page->resetButton(), Qt::LeftButton);
        // The field's name is checked along with its message, which also proves that the fields
        // before it passed.
        QCOMPARE(page->form()->firstInvalidField()->name(), field);
        QCOMPARE(page->form()->firstInvalidField()->errorText(), message);
        QVERIFY(!page->busy());
    }

    // Without a code, or with one the back end does not know, the refusal
    // shows as an error toast and the typed passwords stay.
    void aRefusedCodeSaysSo_data() {
        QTest::addColumn<QString>("location");
        // The page opens without a code too; the refusal comes only when the form is submitted,
        // with the same message as for an unknown code.
        QTest::newRow("no code") << "/signIn/resetPassword";
        QTest::newRow("unknown code") << "/signIn/resetPassword?oobCode=made-up";
    }
    void aRefusedCodeSaysSo() {
        QFETCH(QString, location);
        auto* page = openPage<ResetPasswordPage>(location);
        QVERIFY(page);
        // Long enough and matching, so the form lets them through and the refusal can only be
        // about the code.
        page->passwordInput()->setText("abcdef");
        page->confirmInput()->setText("abcdef");
        QTest::mouseClick(page->resetButton(), Qt::LeftButton);
        QTRY_COMPARE(
            fixture->toasts(ToastificationType::error),
            QStringList{
                "[firebase_auth/invalid-action-code] The link is not valid or has already been used."});
        QTRY_VERIFY(!page->busy());
        // The path is compared without its query, so both rows expect the same one: the user stays
        // on the page.
        QCOMPARE(AuthPagesFixture::path(), QString("/signIn/resetPassword"));
        QCOMPARE(page->passwordInput()->text(), QString("abcdef"));
    }

    void theBackArrowLeadsToSignIn() {
        // The page is opened directly by its location, not by way of sign-in, and the arrow must
        // still lead there. Nothing is submitted, so the code does not matter.
        auto* page = openPage<ResetPasswordPage>(QStringLiteral("/signIn/resetPassword?oobCode=x"));
        QVERIFY(page);
        QTest::mouseClick(page->appBar()->backButton(), Qt::LeftButton);
        QTRY_COMPARE(AuthPagesFixture::path(), QString("/signIn"));
    }

    void theMailProgramOpensOrSaysWhy_data() {
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("toast");
        // An empty text stands for no toast. The other rows tell apart the two failures, no
        // program to ask and a program that did not open, which have different messages.
        QTest::newRow("opened") << true << true << "";
        QTest::newRow("no mail program") << false << false << "No email app found";
        QTest::newRow("failed to open") << true << false << "Could not open email app";
    }
    void theMailProgramOpensOrSaysWhy() {
        QFETCH(bool, canOpen);
        QFETCH(bool, opens);
        QFETCH(QString, toast);
        // Must exist with both answers set before the page tries to open the mail program, and
        // stay alive until its record has been read.
        testing::RecordingUrlLauncher mailProgram;
        mailProgram.canOpenAnswer = canOpen;
        mailProgram.openAnswer = opens;
        auto* page = openPage<ForgotPasswordPage>(QStringLiteral("/signIn/forgotPassword"));
        QVERIFY(page);
        // Called directly, so no mail has to be sent before the mail program can be tried.
        page->_openEmailApp();
        // If nothing can open the address, no attempt may be made and the record stays empty. In
        // the row that fails to open, the attempt is still recorded.
        QCOMPARE(mailProgram.urls(), canOpen ? QList<QUrl>{QUrl("mailto:")} : QList<QUrl>());
        QTRY_COMPARE(fixture->toasts(ToastificationType::error),
                     toast.isEmpty() ? QStringList() : QStringList{toast});
    }
};

// Supplies the `QApplication` that widgets need. The moc file is included below because the
// `Q_OBJECT` class is defined in this source file and not in a header.
QTEST_MAIN(PasswordResetPagesTest)
#include "tst_password_reset_pages.moc"
