#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "services/interface_locale.h"
#include "shared/forms/form.h"
#include "shared/forms/validators.h"
#include "tests/support/language_switch.h"
#include "utils/local_s.h"
#include "widgets/theme_style_sheet.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kEmptyEn = u"This field cannot be empty."_s;
const QString kEmailEn = u"This field requires a valid email address."_s;
const QString kTooShortEn = u"Value must have a length greater than or equal to 6."_s;
const QString kMismatchEn = u"Passwords do not match"_s;

bool showsError(const FormField* field) {
    return field->errorLabel()->isVisible() &&
           field->input()->property(ThemeStyleSheet::kErrorProperty).toBool();
}

bool showsNoError(const FormField* field) {
    return field->errorLabel()->isHidden() &&
           !field->input()->property(ThemeStyleSheet::kErrorProperty).toBool();
}

// A window with the three fields of a password form, as a page lays them out.
struct PasswordWindow {
    QWidget window;
    QLineEdit* emailInput = new QLineEdit;
    QLineEdit* passwordInput = new QLineEdit;
    QLineEdit* confirmInput = new QLineEdit;
    Form form;
    FormField* email;
    FormField* password;
    FormField* confirm;

    PasswordWindow() {
        auto* layout = new QVBoxLayout(&window);
        email = FormField::forLineEdit(u"email"_s, emailInput, {Validators::required(), Validators::email()});
        password = FormField::forLineEdit(
            u"password"_s, passwordInput,
            {Validators::required(), Validators::minLength(6, LengthUnit::CodePoints)});
        confirm = FormField::forLineEdit(
            u"confirm_password"_s, confirmInput,
            {Validators::required(),
             Validators::equalsText([this] { return passwordInput->text(); }, u"Passwords do not match"_s)});
        for (FormField* field : {email, password, confirm}) {
            layout->addWidget(field);
            form.addField(field);
        }
        window.resize(400, 300);
        window.show();
    }

    // Typed key by key; text beyond Latin-1, which key events cannot carry
    // here, is put in as an input method would.
    void type(QLineEdit* input, const QString& text) {
        input->clear();
        bool latin1 = true;
        for (const QChar c : text) latin1 = latin1 && c.unicode() < 0x100;
        if (latin1)
            QTest::keyClicks(input, text);
        else
            input->insert(text);
    }
};

}  // namespace

class FormTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch languages_;

    void useLanguage(const QString& code) {
        languages_.use(code);
        InterfaceLocale::apply(LocalS::locale().value());
        // What installing Qt's own catalogue of the language announces; sent
        // here as well so the test does not depend on that catalogue.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(qApp, &change);
    }

private slots:
    void init() { useLanguage(u"en"_s); }

    void messagesStayHiddenUntilTheFirstCheck() {
        PasswordWindow page;
        page.type(page.emailInput, u"not an address"_s);
        QVERIFY(showsNoError(page.email));
        QVERIFY(showsNoError(page.password));
        QVERIFY(!page.email->error());
        QCOMPARE(page.form.firstInvalidField(), nullptr);
    }

    // Every field shows the message of its first refused rule, and the first
    // invalid field in form order takes the focus.
    void checkShowsEachFieldsFirstRefusal() {
        PasswordWindow page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        page.type(page.emailInput, u"user@"_s);
        page.type(page.passwordInput, u"abc"_s);
        page.type(page.confirmInput, u"abd"_s);
        page.confirmInput->setFocus();

        QVERIFY(!page.form.validate());

        QCOMPARE(page.email->errorLabel()->text(), kEmailEn);
        QCOMPARE(page.password->errorLabel()->text(), kTooShortEn);
        QCOMPARE(page.confirm->errorLabel()->text(), kMismatchEn);
        for (FormField* field : page.form.fields()) QVERIFY2(showsError(field), qPrintable(field->name()));
        QCOMPARE(page.form.firstInvalidField(), page.email);
        QCOMPARE(QApplication::focusWidget(), page.emailInput);
    }

    void focusGoesToTheFirstInvalidFieldOnly() {
        PasswordWindow page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        page.type(page.emailInput, u"user@example.com"_s);
        page.type(page.confirmInput, u"   "_s);
        page.emailInput->setFocus();

        QVERIFY(!page.form.validate());

        QVERIFY(showsNoError(page.email));
        QCOMPARE(page.password->errorLabel()->text(), kEmptyEn);
        QCOMPARE(page.confirm->errorLabel()->text(), kEmptyEn);
        QCOMPARE(page.form.firstInvalidField(), page.password);
        QCOMPARE(QApplication::focusWidget(), page.passwordInput);
        QCOMPARE(page.form.firstInvalidField()->errorText(), kEmptyEn);
    }

    // Rules first run when the form is checked; from then on a message on
    // screen follows the input: it says what is wrong with the text now, and
    // goes once the text is corrected, without waiting for the next check.
    void aShownMessageFollowsTheCorrectedInput() {
        PasswordWindow page;
        page.type(page.passwordInput, u"secret1"_s);
        page.type(page.confirmInput, u"secret1"_s);
        QVERIFY(!page.form.validate());
        QCOMPARE(page.email->errorLabel()->text(), kEmptyEn);

        QTest::keyClicks(page.emailInput, u"user@example"_s);
        QVERIFY(showsError(page.email));
        QCOMPARE(page.email->errorLabel()->text(), kEmailEn);
        QTest::keyClicks(page.emailInput, u".dz"_s);
        QVERIFY(showsNoError(page.email));
        QVERIFY(page.email->errorText().isEmpty());

        // A field without a message stays quiet while typed in.
        page.type(page.passwordInput, u"abc"_s);
        QVERIFY(showsNoError(page.password));
        QVERIFY(!page.form.validate());
        QCOMPARE(page.password->errorLabel()->text(), kTooShortEn);
    }

    // The confirmation is compared with the password as it is at each check.
    void confirmationFollowsTheCurrentPassword() {
        PasswordWindow page;
        page.type(page.emailInput, u"user@example.com"_s);
        page.type(page.passwordInput, u"secret1"_s);
        page.type(page.confirmInput, u"secret2"_s);
        QVERIFY(!page.form.validate());
        QCOMPARE(page.form.firstInvalidField(), page.confirm);

        page.type(page.passwordInput, u"secret2"_s);
        QVERIFY(page.form.validate());
        QVERIFY(showsNoError(page.confirm));
    }

    // Messages on screen follow the interface language; what was typed stays,
    // and the message starts at the reading side of the language.
    void messagesFollowTheLanguage() {
        PasswordWindow page;
        page.type(page.emailInput, u"user@"_s);
        page.type(page.passwordInput, u"كلمة"_s);
        QVERIFY(!page.form.validate());
        const auto startsLeft = [](const QLabel* label) {
            return QStyle::visualAlignment(label->layoutDirection(), label->alignment())
                .testFlag(Qt::AlignLeft);
        };
        QVERIFY(startsLeft(page.email->errorLabel()));

        useLanguage(u"ar"_s);
        QTRY_COMPARE(page.email->errorLabel()->text(), u"يتطلب هذا الحقل عنوان بريد إلكتروني صالحًا."_s);
        QCOMPARE(page.password->errorLabel()->text(), u"يجب ألا يقل طول القيمة عن 6."_s);
        QCOMPARE(page.confirm->errorLabel()->text(), u"لا يمكن ترك هذا الحقل فارغًا."_s);
        QCOMPARE(page.emailInput->text(), u"user@"_s);
        QCOMPARE(page.passwordInput->text(), u"كلمة"_s);
        QTRY_COMPARE(page.email->errorLabel()->layoutDirection(), Qt::RightToLeft);
        QVERIFY(QStyle::visualAlignment(Qt::RightToLeft, page.email->errorLabel()->alignment())
                    .testFlag(Qt::AlignRight));

        useLanguage(u"fr"_s);
        QTRY_COMPARE(page.email->errorLabel()->text(), u"Ce champ nécessite une adresse e-mail valide."_s);
        QCOMPARE(page.password->errorLabel()->text(),
                 u"La valeur doit avoir une longueur supérieure ou égale à 6."_s);
        QTRY_VERIFY(startsLeft(page.email->errorLabel()));
        QCOMPARE(page.emailInput->text(), u"user@"_s);

        // A field that passed shows nothing in any language.
        page.type(page.emailInput, u"user@example.com"_s);
        page.form.validate();
        useLanguage(u"ar"_s);
        QTRY_COMPARE(page.confirm->errorLabel()->text(), u"لا يمكن ترك هذا الحقل فارغًا."_s);
        QVERIFY(showsNoError(page.email));
        QVERIFY(page.email->errorLabel()->text().isEmpty());
    }

    void resetEmptiesTheFormAndHidesMessages() {
        PasswordWindow page;
        page.type(page.emailInput, u"user@"_s);
        page.type(page.passwordInput, u"abc"_s);
        QVERIFY(!page.form.validate());

        page.form.reset();

        QVERIFY(page.emailInput->text().isEmpty());
        QVERIFY(page.passwordInput->text().isEmpty());
        for (FormField* field : page.form.fields()) QVERIFY2(showsNoError(field), qPrintable(field->name()));
        QCOMPARE(page.form.firstInvalidField(), nullptr);
    }

    void valuesAndChangesByName() {
        PasswordWindow page;
        QSignalSpy changes(&page.form, &Form::changed);
        page.type(page.emailInput, u"ab"_s);
        QVERIFY(changes.count() >= 2);
        const QVariantMap values = page.form.values();
        QCOMPARE(values.value(u"email"_s).toString(), u"ab"_s);
        QCOMPARE(values.value(u"confirm_password"_s).toString(), QString());
        QCOMPARE(page.form.field(u"password"_s), page.password);
        QCOMPARE(page.form.field(u"phoneNumber"_s), nullptr);
    }

    // A field over any input with a value of its own: a picker whose value is
    // a whole address, and a several-line text that may stay empty.
    void otherInputsPlugIn() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QVariant address;
        auto* picker = new QPushButton(u"Pick"_s);
        picker->setFocusPolicy(Qt::StrongFocus);
        auto* addressField =
            new FormField(u"address"_s, picker, [&] { return address; }, {Validators::required()});
        auto* descriptionInput = new QPlainTextEdit;
        auto* description = FormField::forPlainTextEdit(
            u"description"_s, descriptionInput,
            {Validators::whenFilled({Validators::maxLength(250, LengthUnit::CodePoints)})});
        Form form;
        for (FormField* field : {description, addressField}) {
            layout->addWidget(field);
            form.addField(field);
        }
        QSignalSpy changes(&form, &Form::changed);
        connect(picker, &QPushButton::clicked, addressField, &FormField::valueChanged);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QVERIFY(!form.validate());
        QCOMPARE(form.firstInvalidField(), addressField);
        QCOMPARE(addressField->errorText(), kEmptyEn);
        QCOMPARE(QApplication::focusWidget(), picker);
        QVERIFY(showsNoError(description));

        address = QVariantMap{{u"display_name"_s, u"Alger"_s}};
        QTest::mouseClick(picker, Qt::LeftButton);
        QCOMPARE(changes.count(), 1);
        descriptionInput->setPlainText(QString(251, u'd'));
        QVERIFY(!form.validate());
        QCOMPARE(form.firstInvalidField(), description);
        QCOMPARE(description->errorText(), u"Value must have a length less than or equal to 250."_s);
        QVERIFY(showsNoError(addressField));
        QCOMPARE(form.values().value(u"address"_s), address);
    }

    // A field destroyed with its part of the page drops out of the form.
    void destroyedFieldsLeaveTheForm() {
        PasswordWindow page;
        delete page.confirm;
        page.type(page.emailInput, u"user@example.com"_s);
        page.type(page.passwordInput, u"secret1"_s);
        QVERIFY(page.form.validate());
        QCOMPARE(page.form.fields().size(), 2);
    }
};

QTEST_MAIN(FormTest)
#include "tst_form.moc"
