/*
 * Fills in the sign-up form, submits it and checks either the refusal or the account, mail and
 * page that result. The fixture and a small web server that answers with a country code live for
 * the whole run; each data row starts signed out in English and ends by closing its window. Tests
 * that submit call fill, which sets valid values and replaces the ones under test, so a refusal
 * can be traced to a single change. The country from the web server reaches the phone field, and
 * through it the number stored with a new account.
 */
#include <QLineEdit>
#include <QtTest>

#include "auth_pages_fixture.h"
#include "interceptors/web_service_settings.h"
#include "pages/auth/sign_up_page.h"
#include "pages/auth/widgets/busy_button.h"
#include "pages/auth/widgets/password_field.h"
#include "shared/forms/form.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/formatted_line_edit.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "tests/support/fake_web_server.h"

using namespace testing;

// The sign-up page through the app's router on a whole temporary back end;
// the country of the phone field comes from an IP service on loopback.
class SignUpPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthPagesFixture> fixture;
    // Must be running while pages are open, since the phone field asks it for the country. It is
    // therefore torn down after the fixture.
    std::unique_ptr<FakeWebServer> ipService;
    // Never reset between rows, so each call to newEmail gives an address that no earlier row has
    // registered.
    int nextAddress = 0;

    QString newEmail() { return QStringLiteral("new%1@feu-stop.dz").arg(++nextAddress); }

    // Waits up to five seconds for the first build, and returns null if the page is missing or
    // never built. Its fields are looked up by name straight afterwards, so check the result
    // before use.
    SignUpPage* openSignUp() {
        auto* page = fixture->open<SignUpPage>(QStringLiteral("/signIn/signUp"));
        if (!page || !QTest::qWaitFor([page] { return page->buildCount() > 0; }, 5000)) return nullptr;
        return page;
    }

    // Every field valid, then the given ones replaced.
    static void fill(SignUpPage* page, const QString& email, const QMap<QString, QString>& changes = {}) {
        // The keys are the names of the form's fields. "Tavok9x" meets each password rule the rows
        // below test: seven characters, both cases and a digit.
        QMap<QString, QString> values{{"firstName", "Amel"},
                                      {"lastName", "Haddad"},
                                      {"email", email},
                                      {"password", "Tavok9x"},
                                      {"re-password", "Tavok9x"}};
        // Inserting under an existing key replaces its value, so {"lastName", ""} would empty that
        // one field and leave the rest valid.
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) values.insert(it.key(), it.value());
        // A QMap goes through its keys in sorted order, so the e-mail is set before the names. The
        // fields must not depend on being filled from top to bottom.
        for (auto it = values.cbegin(); it != values.cend(); ++it) page->input(it.key())->setText(it.value());
        auto* digits = page->phoneField()->field()->digitsBox();
        // The digits are typed as key presses, unlike the other fields, so they pass through the
        // box's own input handling. They are the number without its dialling code.
        digits->setFocus();
        QTest::keyClicks(digits, "555123456");
    }

private slots:
    // The web server must exist before its address can be put in the settings, and the settings
    // must be in place before a page looks up the country.
    void initTestCase() {
        fixture = std::make_unique<AuthPagesFixture>();
        ipService = std::make_unique<FakeWebServer>();
        ipService->setAnswer("/country", FakeAnswer::text("FR"));
        WebServiceSettings::setValues(
            QMap<QString, QString>{{"services/ipGeolocation", ipService->url("/").toString()}});
    }
    // The fixture goes first, so that nothing of the app is left to call the country service when
    // its server stops.
    void cleanupTestCase() {
        fixture.reset();
        ipService.reset();
    }
    // Runs before each data row: the Arabic and French rows change the language, and the test that
    // makes an account leaves its user signed in.
    void init() {
        AuthPagesFixture::useLanguage(QStringLiteral("en"));
        QVERIFY(fixture->signOutEverywhere());
    }
    void cleanup() { fixture->closeWindow(); }

    // The first refused rule of the first wrong field, in an error toast and
    // under the field; nothing is sent.
    void theRulesRefuseInOrder_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // The limit is inclusive, so the first row uses 51 characters, one more than is allowed.
        const QString fifty = "Value must have a length less than or equal to 50.";
        QTest::newRow("first name of 51") << "en"
                                          << "firstName" << QString(51, 'a') << fifty;
        // This value lacks a digit as well as an upper case letter. The message expected is the
        // upper case one, which fixes the order of the rules.
        QTest::newRow("lower case only") << "en"
                                         << "password"
                                         << "abcdefg"
                                         << "Should contain at least one upper case";
        // No lower case letter and no digit: the lower case rule must speak before the digit rule.
        QTest::newRow("upper case only") << "en"
                                         << "password"
                                         << "ABCDEFG"
                                         << "Should contain at least one lower case";
        // Both cases are present, so the first two rules pass and the missing digit is what gets
        // reported.
        QTest::newRow("no digit") << "en"
                                  << "password"
                                  << "Abcdefg"
                                  << "Should contain at least one digit";
        // Has an upper case letter, a lower case one and a digit, so just the length is wrong.
        QTest::newRow("four characters") << "en"
                                         << "password"
                                         << "Ab1c"
                                         << "Value must have a length greater than or equal to 6.";
        // Three characters plus eighteen make 21, one above the limit, and the three in front
        // satisfy the other rules.
        QTest::newRow("21 characters")
            << "en"
            << "password"
            << "Ab1" + QString(18, 'x') << "Value must have a length less than or equal to 20.";
        QTest::newRow("lower case only, Arabic") << "ar"
                                                 << "password"
                                                 << "abcdefg"
                                                 << "يجب أن يحتوي على حرف لاتيني كبير واحد على الأقل (A-Z)";
        QTest::newRow("four characters, French")
            << "fr"
            << "password"
            << "Ab1c"
            << "La valeur doit avoir une longueur supérieure ou égale à 6.";
        // Differs from "Tavok9x" in its last letter and is a valid password by itself, so the
        // comparison is the one rule that can refuse it.
        QTest::newRow("passwords differ") << "en"
                                          << "re-password"
                                          << "Tavok9y"
                                          << "Passwords must match";
        QTest::newRow("passwords differ, French") << "fr"
                                                  << "re-password"
                                                  << "Tavok9y"
                                                  << "Les mots de passe doivent correspondre";
        QTest::newRow("no first name") << "en"
                                       << "firstName"
                                       << "   "
                                       << "This field cannot be empty.";
    }
    void theRulesRefuseInOrder() {
        QFETCH(QString, language);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        AuthPagesFixture::useLanguage(language);
        SignUpPage* page = openSignUp();
        QVERIFY(page);
        // The focus check further down needs an active window; without one
        // QApplication::focusWidget() returns null.
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
        const QString email = newEmail();
        QMap<QString, QString> changes{{field, value}};
        // A changed password is typed in both password fields.
        if (field == "password") changes.insert("re-password", value);
        // In the rows where the passwords differ, the first one keeps its valid default and the
        // repeated one alone is changed.
        fill(page, email, changes);
        QTest::mouseClick(page->signUpButton(), Qt::LeftButton);

        // Comparing the full list shows that one message is given for the form, even where the
        // value breaks several rules.
        QTRY_COMPARE(fixture->toasts(ToastificationType::error), QStringList{message});
        // The form's own state has to agree with the toast: the same field, and the same text
        // under it.
        QCOMPARE(page->form()->firstInvalidField()->name(), field);
        QCOMPARE(page->form()->firstInvalidField()->errorText(), message);
        QTRY_COMPARE(QApplication::focusWidget(), page->input(field));
        QVERIFY(!page->waiting());
        QVERIFY(!AuthService::uid());
        // A verification mail would give away that an account had been made in spite of the
        // refusal.
        QCOMPARE(fixture->mailsTo(email).size(), 0);
    }

    // Six characters with both cases and a digit pass; the account is made
    // with the form's values, its verification mail sent, and the guards take
    // the new user on to complete the profile.
    void aNewAccountIsMade() {
        SignUpPage* page = openSignUp();
        QVERIFY(page);
        // The phone field starts from the country the IP service gave.
        QTRY_VERIFY(!page->phoneField()->pending());
        // "FR" is the fixed answer of the loopback service. Waiting for the lookup first matters
        // because the number typed later takes its dialling code from this country.
        QCOMPARE(page->phoneField()->field()->country().isoCode, QString("FR"));
        const QString email = newEmail();
        fill(page, email);
        QTest::mouseClick(page->signUpButton(), Qt::LeftButton);

        QTRY_VERIFY(AuthService::uid().has_value());
        // Flattens the nested optional, so "no value yet" and "no user" both read as empty.
        const auto user = [] { return AuthService::userStream().value().value_or(std::nullopt); };
        // The user record may come later than the uid. Once the e-mail is there, the names and
        // phone are compared without waiting, as they belong to the same record.
        QTRY_VERIFY(user() && user()->email == email);
        QCOMPARE(user()->firstName, QString("Amel"));
        QCOMPARE(user()->lastName, QString("Haddad"));
        // France came from the IP service: its dialling code leads the number.
        QCOMPARE(user()->phoneNumber, std::optional<QString>("+33555123456"));
        QTRY_COMPARE(AuthPagesFixture::path(), QString("/settings/profile"));
        // Exactly one mail: a second would mean that the sign-up sent its verification twice.
        QTRY_COMPARE(fixture->mailsTo(email).size(), 1);
        // Only the profile page's own request to complete it; nothing from the sign-up.
        QTRY_COMPARE(fixture->allToasts(), QStringList{"You have to fill your profile"});
        // The password must not appear in what the fixture reports as written.
        QVERIFY(!fixture->written().contains("Tavok9x"));
    }

    // An address a profile already holds: the button spins and comes back,
    // with no toast, no account and no mail.
    void anAddressInUseMakesNothing() {
        const QString email = newEmail();
        // Puts the address in use before the page opens, so the form is valid and the refusal has
        // to come after it was submitted.
        const QString uid = fixture->seedAccount(email);
        SignUpPage* page = openSignUp();
        QVERIFY(page);
        fill(page, email);
        QTest::mouseClick(page->signUpButton(), Qt::LeftButton);
        // The page must be seen waiting before it is seen idle. The second check alone would pass
        // at once if the work had not started.
        QTRY_VERIFY(page->waiting());
        QTRY_VERIFY(!page->waiting());
        QTRY_COMPARE(page->signUpButton()->text(), QString("Sign Up"));
        QVERIFY(!AuthService::uid());
        QCOMPARE(fixture->allToasts(), QStringList());
        QCOMPARE(fixture->mailsTo(email).size(), 0);
        // The form keeps its values after this outcome, so the user can change the address without
        // typing the rest again.
        QCOMPARE(page->input("firstName")->text(), QString("Amel"));
        Q_UNUSED(uid);
    }

    void enterMovesToTheNextField() {
        SignUpPage* page = openSignUp();
        QVERIFY(page);
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
        // The expected order from top to bottom. The phone digits come last and are added in the
        // loop, as they are not reached through input().
        const QStringList order{"firstName", "lastName", "email", "password", "re-password"};
        for (qsizetype i = 0; i < order.size(); ++i) {
            QLineEdit* input = page->input(order[i]);
            input->setFocus();
            QTest::keyClick(input, Qt::Key_Return);
            // For the last index, 4, i + 1 equals the size of 5, so the phone box is expected
            // instead of a read past the end of the list.
            QWidget* next = i + 1 < order.size() ? static_cast<QWidget*>(page->input(order[i + 1]))
                                                 : page->phoneField()->field()->digitsBox();
            QTRY_COMPARE(QApplication::focusWidget(), next);
        }
    }

    void theEyeShowsOnlyThePassword() {
        SignUpPage* page = openSignUp();
        QVERIFY(page);
        QVERIFY(page->passwordHidden());
        page->passwordInput()->eyeAction()->trigger();
        QTRY_VERIFY(!page->passwordHidden());
        QCOMPARE(page->passwordInput()->echoMode(), QLineEdit::Normal);
        // input() gives a plain QLineEdit, and the eye belongs to PasswordField. The cast returns
        // null if the field is of another kind, which the next check catches.
        auto* again = qobject_cast<PasswordField*>(page->input("re-password"));
        QVERIFY(again);
        // Showing the first password must leave the repeated one masked, and the repeated one
        // offers no eye of its own.
        QCOMPARE(again->echoMode(), QLineEdit::Password);
        QVERIFY(!again->eyeAction()->isVisible());
    }
};

// Makes the QApplication and runs the private slots; the include below brings in the meta-object
// code of the class defined here.
QTEST_MAIN(SignUpPageTest)
#include "tst_sign_up_page.moc"
