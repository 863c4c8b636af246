#include <QtTest>
#include <stdexcept>

#include "utils/amount_in_words.h"

using namespace Qt::Literals::StringLiterals;

// Sums in words: rounded to the currency's minor unit before they are
// spelled, the currency named as the language wants it.
class AmountInWordsTest : public QObject {
    Q_OBJECT

private slots:
    void spell_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one, singular") << 1.0 << u"DZD"_s << u"en"_s << u"one Algerian dinar"_s;
        QTest::newRow("cents rounded first")
            << 1234.567 << u"DZD"_s << u"en"_s
            << u"one thousand two hundred thirty-four point five seven Algerian dinars"_s;
        QTest::newRow("a sum that rounds to whole")
            << 2974.999 << u"DZD"_s << u"en"_s << u"two thousand nine hundred seventy-five Algerian dinars"_s;
        QTest::newRow("no minor unit") << 10.6 << u"JPY"_s << u"en"_s << u"eleven Japanese yen"_s;
        QTest::newRow("French plural") << 2.0 << u"EUR"_s << u"fr"_s << u"deux euros"_s;
        QTest::newRow("Arabic dual") << 2.0 << u"DZD"_s << u"ar"_s << u"إثنان ديناران جزائريان"_s;
        QTest::newRow("code ICU does not know") << 3.0 << u"xyz"_s << u"en"_s << u"three XYZ"_s;
    }
    void spell() {
        QFETCH(double, amount);
        QFETCH(QString, currency);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(AmountInWords::spell(amount, currency, language), expected);
    }

    void aLanguageWithoutRulesIsRefused() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, AmountInWords::spell(5, u"DZD"_s, u"xx"_s));
    }
};

QTEST_MAIN(AmountInWordsTest)
#include "tst_amount_in_words.moc"
