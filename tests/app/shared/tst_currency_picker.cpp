/*
 * Checks a form field that shows a currency through a country of the country table: what it
 * displays for a code, which row its dialog opens on, what choosing a country reports, and which
 * store members may use it. The cases share one signed-in store fixture, made before the first
 * case and released after the last. The permission case signs in as other members and puts the
 * owner back at its end, so the account is shared state between the cases.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>
#include <memory>

#include "models/country_table.h"
#include "shared/phone_field/country_list_dialog.h"
#include "shared/phone_field/currency_picker.h"
#include "tests/app/services/store_service_fixture.h"
#include "utils/assets.h"

class TestCurrencyPicker : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the cases; when a check in it fails, Qt Test runs none of them.
    void initTestCase() {
        fixture = std::make_unique<testing::StoreServiceFixture>();
        QVERIFY(fixture->signInAs("owner"));
        Assets::setRoot(TAVOK_BUILT_ASSETS);
    }
    void cleanupTestCase() { fixture.reset(); }

    void showsTheFirstCountryOfTheCurrency_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("isoCode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("DZD") << "DZD"
                             << "DZ"
                             << "Algerian Dinar"
                             << "DZD"
                             << "din";
        // Lower case finds the same country, and the suffix still reads DZD in capitals.
        QTest::newRow("dzd") << "dzd"
                             << "DZ"
                             << "Algerian Dinar"
                             << "DZD"
                             << "din";
        // Several countries use the euro, so the expected one is taken from the table itself. The
        // result is dereferenced unchecked: the table must hold a country for EUR.
        const Country firstEuro = *CountryTable::byCurrencyCode("EUR");
        QTest::newRow("EUR") << "EUR" << firstEuro.isoCode << "Euro"
                             << "EUR" << QString::fromUtf8("€");
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << ""
                               << "";
        // An unknown code acts like an empty one: no country, no texts, no flag.
        QTest::newRow("not in the table") << "QQQ"
                                          << ""
                                          << ""
                                          << ""
                                          << "";
    }
    void showsTheFirstCountryOfTheCurrency() {
        QFETCH(QString, code);
        QFETCH(QString, isoCode);
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QFETCH(QString, symbol);
        CurrencyPicker picker(code, FieldDecoration{}, {});
        QCOMPARE(picker.country() ? picker.country()->isoCode : QString(), isoCode);
        QCOMPARE(picker.nameBox()->text(), name);
        QVERIFY(picker.nameBox()->isReadOnly());
        QCOMPARE(picker.codeSuffix()->text(), suffix);
        QCOMPARE(picker.symbolBox()->text(), symbol);
        // The flag is missing exactly when no country is expected: for DZ both sides are false,
        // for QQQ both are true.
        QCOMPARE(picker.flagBox()->pixmap().isNull(), isoCode.isEmpty());
        QCOMPARE(picker.symbolBox()->size(), QSize(50, 20));

        picker.openCurrencyDialog();
        QVERIFY(picker.currencyDialog());
        // The dialog opens on the row of the field's country, whose text is the currency's name.
        // Without a country no row is current, which the next line turns into an empty text to
        // match the empty name.
        QListWidgetItem* current = picker.currencyDialog()->list()->currentItem();
        QCOMPARE(current ? current->text() : QString(), name);
        picker.currencyDialog()->close();
    }

    void choosingAnotherCountryReportsIt() {
        QList<Country> heard;
        CurrencyPicker picker("EUR", FieldDecoration{}, [&](const Country& country) { heard << country; });
        picker.openCurrencyDialog();
        CountryListDialog* dialog = picker.currencyDialog();
        QTest::keyClicks(dialog->searchBox(), "fra");
        QCOMPARE(dialog->shownIsoCodes().first(), "FR");
        dialog->choose("FR");
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.first().isoCode, "FR");
        // France shares the euro, so the currency stays the same and the callback still hears of
        // the choice.
        QCOMPARE(heard.first().currencyCode, "EUR");
        // The dialog goes away through the event loop, so its pointer is polled until it is null.
        QTRY_VERIFY(!picker.currencyDialog());
    }

    void listLeavesOutIsraelsEntry() {
        std::unique_ptr<CountryListDialog> dialog(CountryListDialog::currencies({}, nullptr));
        const QStringList shown = dialog->shownIsoCodes();
        QCOMPARE(shown.size(), CountryTable::all().size() - 1);
        QVERIFY(!shown.contains("IL"));
        QVERIFY(shown.contains("PS"));
        // No country was passed in, so no row starts as the current one.
        QCOMPARE(dialog->list()->currentItem(), nullptr);
    }

    void onlyManagersMayChoose_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("owner") << "owner" << true;
        QTest::newRow("manager") << "manager" << true;
        QTest::newRow("employee") << "employee" << false;
    }
    void onlyManagersMayChoose() {
        QFETCH(QString, member);
        QFETCH(bool, enabled);
        // The member signs in before the picker is built, so the picker meets that role from the
        // start.
        QVERIFY(fixture->signInAs(member));
        CurrencyPicker picker("DZD", FieldDecoration{}, {});
        picker.show();
        QCOMPARE(picker.isEnabled(), enabled);
        QTest::mouseClick(picker.nameBox(), Qt::LeftButton);
        QCOMPARE(picker.currencyDialog() != nullptr, enabled);
        if (picker.currencyDialog()) picker.currencyDialog()->close();
        QVERIFY(fixture->signInAs("owner"));
    }

private:
    std::unique_ptr<testing::StoreServiceFixture> fixture;
};

QTEST_MAIN(TestCurrencyPicker)
#include "tst_currency_picker.moc"
