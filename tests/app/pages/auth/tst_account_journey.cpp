#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

#include "auth_pages_fixture.h"
#include "pages/auth/change_password_page.h"
#include "pages/auth/forgot_password_page.h"
#include "pages/auth/profile_page.h"
#include "pages/auth/reset_password_page.h"
#include "pages/auth/sign_in_page.h"
#include "pages/auth/sign_up_page.h"
#include "pages/auth/widgets/busy_button.h"
#include "pages/auth/widgets/password_field.h"
#include "routing/page_name.h"
#include "services/dynamic_link_service.h"
#include "services/store_service.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/formatted_line_edit.h"
#include "shared/phone_field/waiting_phone_field.h"

using namespace testing;

// One person's way through the account pages in one run of the app's
// router on one temporary back end: signing up, verifying the address from
// the mail, forgetting the password and setting a new one from the reset
// mail, signing in with it, then changing it, which signs them out.
class AccountJourneyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthPagesFixture> fixture;

    // The page of that class once it stands visible on top.
    template <class Page>
    Page* shown() const {
        Page* page = nullptr;
        const bool found = QTest::qWaitFor(
            [&] {
                const auto pages = fixture->window->findChildren<Page*>();
                page = pages.isEmpty() ? nullptr : pages.last();
                return page && page->isVisible();
            },
            5000);
        return found ? page : nullptr;
    }

private slots:
    void initTestCase() { fixture = std::make_unique<AuthPagesFixture>(); }
    void cleanupTestCase() { fixture.reset(); }

    void signUpVerifyForgetResetAndChange() {
        const QString email = QStringLiteral("journey@feu-stop.dz");

        auto* signUp = fixture->open<SignUpPage>(QStringLiteral("/signIn/signUp"));
        QVERIFY(signUp);
        QTRY_VERIFY(!signUp->phoneField()->pending());
        const QMap<QString, QString> values{{"firstName", "Amel"},
                                            {"lastName", "Haddad"},
                                            {"email", email},
                                            {"password", "Tavok9x"},
                                            {"re-password", "Tavok9x"}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            signUp->input(it.key())->setText(it.value());
        auto* digits = signUp->phoneField()->field()->digitsBox();
        digits->setFocus();
        QTest::keyClicks(digits, "555123456");
        QTest::mouseClick(signUp->signUpButton(), Qt::LeftButton);

        // Signed up, on to the profile to complete it; the address is not verified yet.
        QTRY_COMPARE(AuthPagesFixture::path(), QString("/settings/profile"));
        auto* profile = shown<ProfilePage>();
        QVERIFY(profile);
        QTRY_COMPARE(profile->verificationBadge()->property("verified"), QVariant(false));
        QTRY_COMPARE(fixture->mailsTo(email).size(), 1);
        const QUrl verifyLink = fixture->mailsTo(email).first().link;
        QCOMPARE(QUrlQuery(verifyLink).queryItemValue("mode"), QString("verifyEmail"));
        awaitTask(DynamicLinkService::_handleDeepLink(verifyLink));
        QTRY_COMPARE(profile->verificationBadge()->property("verified"), QVariant(true));

        profile->signOutButton()->click();
        QTRY_VERIFY(!AuthService::uid());
        QTRY_COMPARE(AuthPagesFixture::path(), QString("/signIn"));

        // Forgotten: the reset mail's link opens the reset page with its code.
        auto* signIn = shown<SignInPage>();
        QVERIFY(signIn);
        signIn->forgotPasswordButton()->click();
        auto* forgot = shown<ForgotPasswordPage>();
        QVERIFY(forgot);
        forgot->emailInput()->setText(email);
        QTest::mouseClick(forgot->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(fixture->mailsTo(email).size(), 2);
        QUrl resetLink;
        for (const OutboxMail& mail : fixture->mailsTo(email))
            if (QUrlQuery(mail.link).queryItemValue("mode") == "resetPassword") resetLink = mail.link;
        QVERIFY(resetLink.isValid());
        awaitTask(DynamicLinkService::_handleDeepLink(resetLink));
        auto* reset = shown<ResetPasswordPage>();
        QVERIFY(reset);
        reset->passwordInput()->setText("second-one");
        reset->confirmInput()->setText("second-one");
        QTest::mouseClick(reset->resetButton(), Qt::LeftButton);
        QTRY_COMPARE(AuthPagesFixture::path(), QString("/signIn"));

        // The old password no longer signs in; the new one does.
        signIn = shown<SignInPage>();
        QVERIFY(signIn);
        signIn->emailInput()->setText(email);
        signIn->passwordInput()->setText("Tavok9x");
        QTest::mouseClick(signIn->signInButton(), Qt::LeftButton);
        QTRY_VERIFY(fixture->logFile().contains("afterSignIn: FirebaseAuthException"));
        QVERIFY(!AuthService::uid());
        signIn->emailInput()->setText(email);
        signIn->passwordInput()->setText("second-one");
        QTest::mouseClick(signIn->signInButton(), Qt::LeftButton);
        QTRY_VERIFY(AuthService::uid());
        QTRY_COMPARE(AuthPagesFixture::path(), QString("/settings/profile"));

        // With the profile completed and a store of their own (made on
        // another device), the guards let the user on to change the password,
        // which signs out; the changed one signs in.
        const QString uid = *AuthService::uid();
        const Address address{.geopoint = {36.7, 3.1}, .place_id = 9};
        engine::db::Batch profileDone;
        profileDone.append(
            {engine::db::WriteKind::Merge, "users/" + uid, {{"address", address.json().toMap()}}});
        fixture->backend->commitPastTheRules(profileDone);
        const Store store{.id = "journey-store",
                          .name = "Feu Stop",
                          .currency = "DZD",
                          .phone = {"+213555000111"},
                          .email = "contact@feu-stop.dz",
                          .address = address};
        fixture->backend->seedStore(store.id, {{uid, "owner"}}, store.json().toMap());
        StoreService::changeLocalStoreID(store.id);
        QTRY_VERIFY(StoreService::store().value().value_or(std::nullopt).has_value());
        PageName(PageName::changePassword).goNamed();
        auto* change = shown<ChangePasswordPage>();
        QVERIFY(change);
        QVERIFY(change->changeMode());
        change->oldPasswordInput()->setText("second-one");
        change->passwordInput()->setText("third-one");
        change->confirmPasswordInput()->setText("third-one");
        change->submitButton()->click();
        QTRY_VERIFY(!AuthService::uid());
        QTRY_COMPARE(AuthPagesFixture::path(), QString("/signIn"));
        awaitTask(AuthService::emailSignIn(email, "third-one"));
        QTRY_VERIFY(AuthService::uid());

        // Neither a password nor a mail's one-time code reached the log.
        const QString written = fixture->written();
        for (const QString secret : {"Tavok9x", "second-one", "third-one"})
            QVERIFY(!written.contains(secret));
        for (const OutboxMail& mail : fixture->mailsTo(email))
            QVERIFY(!written.contains(QUrlQuery(mail.link).queryItemValue("oobCode")));
    }
};

QTEST_MAIN(AccountJourneyTest)
#include "tst_account_journey.moc"
