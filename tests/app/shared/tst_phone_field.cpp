/*
 * Tests phone number entry from the country table up to the finished form field. The table
 * supplies codes, names and flags; the field joins the chosen country's dialling code to the
 * digits typed, and applies the length rule on edits and the validity rules when asked to
 * validate. A country may come from a default, from an initial number, from the search dialog or
 * from an asynchronous lookup, and the tests settle which of them wins. Fonts, assets and language
 * are set up once for all tests in initTestCase, so a test that changes the language sets it back
 * to English.
 */
#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QLabel>
#include <QListWidget>
#include <QtTest>
#include <stdexcept>

#include "engine/async/completer.h"
#include "models/country_table.h"
#include "shared/forms/validators.h"
#include "shared/phone_field/country_button.h"
#include "shared/phone_field/country_list_dialog.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/formatted_line_edit.h"
#include "shared/phone_field/phone_code_picker.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "tests/support/language_switch.h"
#include "tests/support/shipped_fonts_only.h"
#include "utils/app_fonts.h"
#include "utils/assets.h"
#include "utils/country_flag.h"

namespace {

// Serves both as the key of the error and as its English text, so the label can be compared with
// it while the language is English.
const QString kInvalid = QStringLiteral("This is not a valid phone number");

// Returns the field already shown, since checks such as the visibility of the leading zero need a
// visible parent. The caller owns it.
std::unique_ptr<FormBuilderPhoneField> phoneField(const QString& isoCode,
                                                  FormBuilderPhoneField::Options options = {}) {
    auto field = std::make_unique<FormBuilderPhoneField>(
        "phone", FieldDecoration{"Phone number", "", AppIcons::Name::phone}, isoCode, std::move(options));
    field->show();
    return field;
}

// Runs the validation first, so the answer belongs to the current value. An empty string means
// valid; QString treats null and empty as equal, so it can be compared with "".
QString errorKey(FormField& field) {
    field.validate();
    return field.error() ? field.error()->key : QString();
}

}  // namespace

class TestPhoneField : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        language = std::make_unique<testing::LanguageSwitch>();
        // The assets folder is set before the fonts are loaded, and the flags drawn in later tests
        // need both.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        // Flags come from the shipped emoji face alone: the system's are hidden.
        TAVOK_VERIFY_NO_SYSTEM_FONTS();
        QVERIFY(AppFonts::load().isEmpty());
        language->use("en");
    }

    void countryTableHoldsEveryRegionOnce() {
        const QList<Country>& all = CountryTable::all();
        QVERIFY(all.size() > 200);
        QSet<QString> codes;
        for (const Country& country : all) {
            QVERIFY2(!codes.contains(country.isoCode), qPrintable(country.isoCode));
            codes.insert(country.isoCode);
            QVERIFY2(!country.name.isEmpty() && !country.phoneCode.isEmpty(), qPrintable(country.isoCode));
        }
        // Neighbours are compared by English collation and not by code point, under which a name
        // beginning with Å would come after Z. Equal names would pass, as only the ISO codes are
        // checked for uniqueness.
        const QCollator english{QLocale(QLocale::English)};
        for (qsizetype i = 1; i < all.size(); ++i)
            QVERIFY2(english.compare(all[i - 1].name, all[i].name) <= 0, qPrintable(all[i].name));
    }

    void countryLookups_data() {
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("isoCode");
        QTest::newRow("iso DZ") << "iso"
                                << "DZ"
                                << "DZ";
        QTest::newRow("iso in lower case") << "iso"
                                           << "dz"
                                           << "DZ";
        QTest::newRow("phone 213") << "phone"
                                   << "213"
                                   << "DZ";
        QTest::newRow("currency dzd") << "currency"
                                      << "dzd"
                                      << "DZ";
        QTest::newRow("unknown iso") << "iso"
                                     << "QQ"
                                     << "";
        // An empty key must find nothing, and not the first entry that happens to have no
        // currency.
        QTest::newRow("empty currency") << "currency"
                                        << ""
                                        << "";
    }
    void countryLookups() {
        QFETCH(QString, by);
        QFETCH(QString, key);
        QFETCH(QString, isoCode);
        const std::optional<Country> found = by == "iso"     ? CountryTable::byIsoCode(key)
                                             : by == "phone" ? CountryTable::byPhoneCode(key)
                                                             : CountryTable::byCurrencyCode(key);
        // Nothing found becomes an empty string, so a single column describes both hits and
        // misses.
        QCOMPARE(found ? found->isoCode : QString(), isoCode);
    }

    void algeriaHasItsCodesAndCurrency() {
        // Dereferenced without a check, so this test presupposes that the table holds DZ, which
        // countryLookups tests on its own.
        const Country algeria = *CountryTable::byIsoCode("DZ");
        QCOMPARE(algeria.iso3Code, "DZA");
        QCOMPARE(algeria.phoneCode, "213");
        QCOMPARE(algeria.currencyCode, "DZD");
        QCOMPARE(algeria.currencyName, "Algerian Dinar");
        QCOMPARE(algeria.name, "Algeria");
        // Only Algeria's name goes through the translations.
        language->use("ar");
        // The object was fetched while English was active, so displayName() has to translate when
        // it is called; the name field itself stays English.
        QCOMPARE(algeria.displayName(), QString::fromUtf8("الجزائر"));
        QCOMPARE(CountryTable::byIsoCode("FR")->displayName(), "France");
        language->use("en");
    }

    void flagsAreDrawnInColour() {
        const QPixmap algeria = CountryFlag::of("DZ");
        QCOMPARE(algeria.deviceIndependentSize().toSize(), CountryFlag::kSize);
        // Algeria's flag holds green and red; two flags of the table differ.
        const QImage image = algeria.toImage();
        // One pixel of each colour is enough. The limits exclude white: at 255 in all channels,
        // its red is not below 80 and neither is its green.
        bool green = false, red = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Mostly transparent pixels, such as those at blended edges, say little about the
                // flag's colours.
                if (c.alpha() < 200) continue;
                green |= c.green() > 100 && c.red() < 80;
                red |= c.red() > 180 && c.green() < 80;
            }
        QVERIFY(green && red);
        QVERIFY(CountryFlag::of("FR").toImage() != image);
        // Equal cache keys mean that both calls returned the same shared pixmap. Drawing the flag
        // a second time for the lower-case code would give another key even if the pixels were
        // equal.
        QCOMPARE(CountryFlag::of("dz").cacheKey(), algeria.cacheKey());
    }

    void lengthRuleFollowsTheCountry_data() {
        QTest::addColumn<QString>("isoCode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("value");
        // The value is "+", the dialling code and the kept digits. Algeria takes nine digits and
        // drops a typed national 0, because the field shows that 0 itself; France takes ten, and
        // there a leading 0 counts as one of them.
        QTest::newRow("DZ: nine digits") << "DZ"
                                         << "550123456"
                                         << "550123456"
                                         << "+213550123456";
        QTest::newRow("DZ: a tenth is refused") << "DZ"
                                                << "5501234567"
                                                << "550123456"
                                                << "+213550123456";
        QTest::newRow("FR: ten digits") << "FR"
                                        << "6123456789"
                                        << "6123456789"
                                        << "+336123456789";
        QTest::newRow("FR: an eleventh is refused") << "FR"
                                                    << "61234567890"
                                                    << "6123456789"
                                                    << "+336123456789";
        QTest::newRow("letters are refused") << "DZ"
                                             << "5a5b0"
                                             << "550"
                                             << "+213550";
        QTest::newRow("DZ: typed with its national 0") << "DZ"
                                                       << "0550123456"
                                                       << "550123456"
                                                       << "+213550123456";
        QTest::newRow("FR: a 0 is a digit") << "FR"
                                            << "0612345"
                                            << "0612345"
                                            << "+330612345";
    }
    void lengthRuleFollowsTheCountry() {
        QFETCH(QString, isoCode);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, value);
        QStringList heard;
        FormBuilderPhoneField::Options options;
        options.onChanged = [&](const QString& number) { heard << number; };
        auto field = phoneField(isoCode, options);
        // The keys arrive one at a time, so each character is accepted or refused on its own, as
        // in real typing.
        QTest::keyClicks(field->digitsBox(), typed);
        QCOMPARE(field->digitsBox()->text(), kept);
        QCOMPARE(field->value().toString(), value);
        QCOMPARE(field->fullNumber(), value);
        QCOMPARE(heard.last(), value);
        // One report for each kept character and none for a refused one: "5a5b0" keeps "550" and
        // reports three times, the last time with +213550.
        QCOMPARE(heard.size(), kept.size());
        QCOMPARE(field->leadingZero()->isVisible(), isoCode == "DZ");
    }

    void pastedTextKeepsItsDigits_data() {
        QTest::addColumn<QString>("isoCode");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("spaces") << "FR"
                                << "0550 12 34 56"
                                << "0550123456";
        QTest::newRow("dashes and brackets") << "FR"
                                             << "(06) 12-34-56"
                                             << "06123456";
        QTest::newRow("DZ: the national 0 is the field's") << "DZ"
                                                           << "0550 12 34 56"
                                                           << "550123456";
        // Leaves 05501234567 after filtering and 5501234567 without the national 0. Those ten
        // digits exceed nine, so the whole paste is refused, whereas typing them would have kept
        // the first nine.
        QTest::newRow("too long once filtered") << "DZ"
                                                << "0550 12 34 56 7"
                                                << "";
    }
    void pastedTextKeepsItsDigits() {
        QFETCH(QString, isoCode);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        auto field = phoneField(isoCode);
        QApplication::clipboard()->setText(pasted);
        // Focused first, as a user would be when pasting.
        field->digitsBox()->setFocus();
        field->digitsBox()->paste();
        QCOMPARE(field->digitsBox()->text(), kept);
        // An empty box gives an empty value and not a bare "+213"; otherwise a required rule would
        // take an untouched field as filled.
        QCOMPARE(field->value().toString(),
                 kept.isEmpty() ? QString() : "+" + field->country().phoneCode + kept);
    }

    void checksRunCallerFirstThenPhoneRules_data() {
        QTest::addColumn<QString>("isoCode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("callerRule");
        QTest::addColumn<QString>("message");
        QTest::newRow("valid Algerian mobile") << "DZ"
                                               << "550123456"
                                               << ""
                                               << "";
        QTest::newRow("valid French mobile") << "FR"
                                             << "612345678"
                                             << ""
                                             << "";
        QTest::newRow("too short") << "FR"
                                   << "6123"
                                   << "" << kInvalid;
        // An empty field is no error for the phone rules; whether a number is needed is for the
        // caller's validator to decide.
        QTest::newRow("empty passes the phone rules") << "DZ"
                                                      << ""
                                                      << ""
                                                      << "";
        QTest::newRow("empty fails the caller's required") << "DZ"
                                                           << ""
                                                           << "required" << Validators::kRequired;
        QTest::newRow("filled passes required, then the phone rules") << "FR"
                                                                      << "6123"
                                                                      << "required" << kInvalid;
        // Both rules refuse this input, so the message shows which one ran first.
        QTest::newRow("the caller's refusal wins") << "FR"
                                                   << "6123"
                                                   << "minLength" << Validators::kMinLength;
    }
    void checksRunCallerFirstThenPhoneRules() {
        QFETCH(QString, isoCode);
        QFETCH(QString, typed);
        QFETCH(QString, callerRule);
        QFETCH(QString, message);
        FormBuilderPhoneField::Options options;
        if (callerRule == "required") options.validator = Validators::required();
        // Twenty is more than "6123" has and also more than the full "+336123" with its 7
        // characters, so the caller's rule fails on either reading.
        if (callerRule == "minLength")
            options.validator = Validators::minLength(20, LengthUnit::Utf16CodeUnits);
        auto field = phoneField(isoCode, options);
        QTest::keyClicks(field->digitsBox(), typed);
        QCOMPARE(errorKey(*field), message);
        if (message == kInvalid) QCOMPARE(field->errorLabel()->text(), kInvalid);
    }

    void clearingEmptiesTheValue() {
        auto field = phoneField("DZ");
        QTest::keyClicks(field->digitsBox(), "5501");
        field->digitsBox()->selectAll();
        QTest::keyClick(field->digitsBox(), Qt::Key_Backspace);
        // The dialling code disappears along with the last digit, and the field is valid again
        // because empty passes the phone rules.
        QCOMPARE(field->value().toString(), QString());
        QCOMPARE(errorKey(*field), QString());
        // Typed again as people write it, after the "0" the field shows.
        QTest::keyClicks(field->digitsBox(), "0550123456");
        QCOMPARE(field->value().toString(), QString("+213550123456"));
    }

    void switchingCountryKeepsTheDigits() {
        auto field = phoneField("FR");
        QTest::keyClicks(field->digitsBox(), "6123456789");
        field->openCountryDialog();
        QVERIFY(field->countryDialog());
        QTest::keyClicks(field->countryDialog()->searchBox(), "alg");
        field->countryDialog()->choose("DZ");
        // Polled, because the dialog need not be gone at the moment choose() returns.
        QTRY_VERIFY(!field->countryDialog());
        QCOMPARE(field->country().isoCode, "DZ");
        QCOMPARE(field->countryButton()->country().isoCode, "DZ");
        // The ten digits stay; the length rule waits for the next edit.
        QCOMPARE(field->value().toString(), "+2136123456789");
        // An eleventh digit is over Algeria's nine, so the edit is refused as a whole: the ten
        // digits remain and are not cut down to nine.
        QTest::keyClick(field->digitsBox(), Qt::Key_0);
        QCOMPARE(field->digitsBox()->text(), "6123456789");
    }

    void initialValueChoosesTheCountry_data() {
        QTest::addColumn<QString>("defaultIso");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("isoCode");
        QTest::addColumn<QString>("digits");
        QTest::newRow("Algeria") << "FR"
                                 << "+213550123456"
                                 << "DZ"
                                 << "550123456";
        QTest::newRow("France") << "DZ"
                                << "+33612345678"
                                << "FR"
                                << "612345678";
        // The code +1 is shared, so the area code has to decide: 212 belongs to New York, and 416
        // in the next case to Toronto.
        QTest::newRow("New York is the United States") << "DZ"
                                                       << "+1 212 555 0123"
                                                       << "US"
                                                       << "2125550123";
        QTest::newRow("Toronto is Canada") << "DZ"
                                           << "+14165550123"
                                           << "CA"
                                           << "4165550123";
        QTest::newRow("London is the United Kingdom") << "DZ"
                                                      << "+442079460000"
                                                      << "GB"
                                                      << "2079460000";
        // With no country to be read, the default stays and the text after the "+" goes into the
        // box, even though letters could not be typed there.
        QTest::newRow("unreadable keeps the default") << "FR"
                                                      << "+abc"
                                                      << "FR"
                                                      << "abc";
    }
    void initialValueChoosesTheCountry() {
        QFETCH(QString, defaultIso);
        QFETCH(QString, initial);
        QFETCH(QString, isoCode);
        QFETCH(QString, digits);
        FormBuilderPhoneField::Options options;
        options.initialValue = initial;
        auto field = phoneField(defaultIso, options);
        QCOMPARE(field->country().isoCode, isoCode);
        QCOMPARE(field->digitsBox()->text(), digits);
        // The value stays as given until the user changes it.
        QCOMPARE(field->value().toString(), initial);
    }

    // The text is kept as given and not silently dropped, so validation can tell the user about
    // it.
    void unreadableInitialValueIsReportedInvalid() {
        FormBuilderPhoneField::Options options;
        options.initialValue = "+abc";
        auto field = phoneField("FR", options);
        QCOMPARE(errorKey(*field), kInvalid);
    }

    void waitingFieldTakesTheArrivedCountry_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("arrives");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("isoCode");
        QTest::newRow("FR arrives") << ""
                                    << "FR" << false << "FR";
        // The number's own country has priority over the one that arrives, since changing it would
        // turn the number into another.
        QTest::newRow("an Algerian number stays Algerian") << "+213550123456"
                                                           << "FR" << false << "DZ";
        QTest::newRow("nothing arrives") << ""
                                         << "" << false << "DZ";
        QTest::newRow("the lookup fails") << ""
                                          << "" << true << "DZ";
    }
    void waitingFieldTakesTheArrivedCountry() {
        QFETCH(QString, initial);
        QFETCH(QString, arrives);
        QFETCH(bool, fails);
        QFETCH(QString, isoCode);
        engine::Completer<QString> country;
        FormBuilderPhoneField::Options options;
        options.initialValue = initial;
        // The caller owns the returned widget, hence the unique_ptr.
        std::unique_ptr<WaitingPhoneField> waiting(
            FormBuilderPhoneField::waitForCounteryFormBuilderPhoneField(country.future(), FieldDecoration{},
                                                                        "phone", options));
        waiting->show();
        // The field is usable while the lookup runs, with Algeria as the provisional country.
        QCOMPARE(waiting->field()->country().isoCode, "DZ");
        QVERIFY(waiting->pending());
        // Created before the result is completed, so the signal cannot be missed. The wait() below
        // counts only signals that come while it runs, so the test also relies on settled not
        // being emitted inside complete().
        QSignalSpy settled(waiting.get(), &WaitingPhoneField::settled);
        if (fails)
            country.completeError(std::make_exception_ptr(std::runtime_error("offline")));
        else
            country.complete(arrives);
        // A failed lookup has to emit the signal too, or the field would remain pending for good.
        QVERIFY(settled.wait(2000));
        QVERIFY(!waiting->pending());
        QCOMPARE(waiting->field()->country().isoCode, isoCode);
        QCOMPARE(waiting->field()->countryButton()->country().isoCode, isoCode);
    }

    void arrivalKeepsWhatTheUserTyped() {
        engine::Completer<QString> country;
        std::unique_ptr<WaitingPhoneField> waiting(
            FormBuilderPhoneField::waitForCounteryFormBuilderPhoneField(country.future(), FieldDecoration{},
                                                                        "phone", {}));
        waiting->show();
        QTest::keyClicks(waiting->field()->digitsBox(), "550123456");
        QSignalSpy settled(waiting.get(), &WaitingPhoneField::settled);
        country.complete("FR");
        QVERIFY(settled.wait(2000));
        // The prefix is still +213: once digits were typed, an arriving FR no longer changes the
        // country under them.
        QCOMPARE(waiting->field()->value().toString(), "+213550123456");
    }

    void pickerStartsWithUnitedStatesThenReportsTheArrival() {
        engine::Completer<QString> country;
        QStringList heard;
        PhoneCodePicker picker(country.future(), [&](const Country& c) { heard << c.isoCode; });
        // This provisional country is not reported to the callback; otherwise the list below would
        // begin with US.
        QCOMPARE(picker.country().isoCode, "US");
        country.complete("DZ");
        QTRY_COMPARE(heard, QStringList{"DZ"});
        QCOMPARE(picker.button()->country().isoCode, "DZ");

        picker.openCountryDialog();
        picker.countryDialog()->choose("FR");
        // A choice by the user is reported at once, so there is no polling here, unlike for the
        // arrival.
        QCOMPARE(heard, (QStringList{"DZ", "FR"}));
        QCOMPARE(picker.country().isoCode, "FR");
    }

    void pickerKeepsUnitedStatesWhenNothingUsableArrives() {
        engine::Completer<QString> country;
        int heard = 0;
        PhoneCodePicker picker(country.future(), [&](const Country&) { ++heard; });
        country.complete("QQ");
        // Lets the loop turn so that the arrival is really handled. Without it, the checks would
        // pass on a picker that had not yet heard of QQ.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(picker.country().isoCode, "US");
        QCOMPARE(heard, 0);
    }

    void dialogSearch_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("keepsAlgeria");
        QTest::newRow("name") << "alg" << true;
        QTest::newRow("name in capitals") << "ALGERIA" << true;
        QTest::newRow("dialling code") << "213" << true;
        QTest::newRow("iso code") << "DZ" << true;
        QTest::newRow("iso in lower case") << "dz" << true;
        QTest::newRow("another name") << "fra" << false;
        // Names match from their beginning and not from the middle, so "geria" must not find
        // Algeria.
        QTest::newRow("middle of the name") << "geria" << false;
    }
    void dialogSearch() {
        QFETCH(QString, search);
        QFETCH(bool, keepsAlgeria);
        std::unique_ptr<CountryListDialog> dialog(CountryListDialog::phoneCodes(nullptr));
        // With an empty search the dialog lists the whole table, so a later absence is due to the
        // search.
        QCOMPARE(dialog->shownIsoCodes().size(), CountryTable::all().size());
        QTest::keyClicks(dialog->searchBox(), search);
        QCOMPARE(dialog->shownIsoCodes().contains("DZ"), keepsAlgeria);
        // Checks the other direction: nothing is listed that the matching rule would refuse.
        for (const QString& code : dialog->shownIsoCodes())
            QVERIFY(CountryListDialog::matches(*CountryTable::byIsoCode(code), search));
    }

    void dialogSaysWhenNothingMatches() {
        std::unique_ptr<CountryListDialog> dialog(CountryListDialog::phoneCodes(nullptr));
        // The label's isVisible() needs a visible dialog; without show() the first visibility
        // check would fail.
        dialog->show();
        QTest::keyClicks(dialog->searchBox(), "zzzz");
        QVERIFY(dialog->shownIsoCodes().isEmpty());
        QVERIFY(dialog->emptyLabel()->isVisible());
        QCOMPARE(dialog->emptyLabel()->text(), "No country found");
        dialog->searchBox()->clear();
        QVERIFY(!dialog->emptyLabel()->isVisible());
    }

    void dialogSizeRule_data() {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QMarginsF>("insets");
        // The insets leave a centred square. Here 1440 - 940 and 900 - 400 both give 500; in the
        // next case 350 remains, and in the tiny window 50. All three agree with a side of the
        // window's height less 50, held between 50 and 500.
        QTest::newRow("desktop") << QSizeF(1440, 900) << true << QMarginsF(470, 200, 470, 200);
        QTest::newRow("small desktop") << QSizeF(1200, 400) << true << QMarginsF(425, 25, 425, 25);
        QTest::newRow("tiny window keeps 50") << QSizeF(1200, 80) << true << QMarginsF(575, 15, 575, 15);
        QTest::newRow("narrow fills the window") << QSizeF(400, 800) << false << QMarginsF();
    }
    void dialogSizeRule() {
        QFETCH(QSizeF, window);
        QFETCH(bool, desktop);
        QFETCH(QMarginsF, insets);
        QCOMPARE(CountryListDialog::insets(window, desktop), insets);
    }

private:
    // Held by pointer so that it is created in initTestCase and not together with the test object.
    std::unique_ptr<testing::LanguageSwitch> language;
};

TAVOK_SHIPPED_FONTS_TEST_MAIN(TestPhoneField)
#include "tst_phone_field.moc"
