#include <QtTest>

#include "tests/support/language_switch.h"
#include "utils/currency_symbols.h"
#include "utils/price_formater.h"

using namespace Qt::Literals::StringLiterals;

class PriceFormaterTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch language_;

private slots:
    void symbolTableHoldsEveryCodeOnce() {
        QCOMPARE(CurrencySymbols::table().size(), 160);
        QCOMPARE(PriceFormater::tableSymbol(u"DZD"_s), std::optional<QString>(u"din"_s));
        QCOMPARE(PriceFormater::tableSymbol(u"XYZ"_s), std::nullopt);
        QCOMPARE(PriceFormater::tableSymbol(u"dzd"_s), std::nullopt);
    }

    void symbol_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en DZD") << u"en"_s << u"DZD"_s << u"din"_s;
        QTest::newRow("fr DZD") << u"fr"_s << u"DZD"_s << u"din"_s;
        QTest::newRow("ar DZD") << u"ar"_s << u"DZD"_s << u"\u062F\u062C"_s;
        QTest::newRow("ar dzd") << u"ar"_s << u"dzd"_s << u"\u062F\u062C"_s;
        QTest::newRow("ar Dzd") << u"ar"_s << u"Dzd"_s << u"\u062F\u062C"_s;
        QTest::newRow("en dzd is its own symbol") << u"en"_s << u"dzd"_s << u"dzd"_s;
        QTest::newRow("fr Dzd is its own symbol") << u"fr"_s << u"Dzd"_s << u"Dzd"_s;
        QTest::newRow("ar EUR") << u"ar"_s << u"EUR"_s << u"\u20AC"_s;
        QTest::newRow("en USD") << u"en"_s << u"USD"_s << u"$"_s;
        QTest::newRow("en MAD") << u"en"_s << u"MAD"_s << u"dh"_s;
        QTest::newRow("en TWD") << u"en"_s << u"TWD"_s << u"NT$"_s;
        QTest::newRow("en CZK") << u"en"_s << u"CZK"_s << u"K\u010D"_s;
        QTest::newRow("en UZS") << u"en"_s << u"UZS"_s << u"so\u02BCm"_s;
        QTest::newRow("en BDT") << u"en"_s << u"BDT"_s << u"\u09F3"_s;
        QTest::newRow("en ZMK keeps its listed symbol") << u"en"_s << u"ZMK"_s << u"ZWK"_s;
        QTest::newRow("en TMT") << u"en"_s << u"TMT"_s << u"TMT"_s;
        QTest::newRow("en unknown code") << u"en"_s << u"XYZ"_s << u"XYZ"_s;
    }
    void symbol() {
        QFETCH(QString, language);
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        language_.use(language);
        QCOMPARE(PriceFormater::symbol(currency), expected);
    }
};

QTEST_GUILESS_MAIN(PriceFormaterTest)
#include "tst_price_formater.moc"
