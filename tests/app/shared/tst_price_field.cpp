/*
 * Feeds a line edit that carries the price validator, once with text inserted whole and once with
 * single key presses, then compares what the field holds with what should be kept.
 */
#include <QLineEdit>
#include <QtTest>

#include "extensions/price_formater.h"
#include "tests/app/utils/price_input_rows.h"

using namespace Qt::Literals::StringLiterals;

// A text field with the price filter, as the forms use it.
class PriceFieldTest : public QObject {
    Q_OBJECT

private slots:
    void pastedTextKeepsTheAdmittedPart_data() { addPriceInputRows(); }
    void pastedTextKeepsTheAdmittedPart() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QLineEdit field;
        field.setValidator(PriceFormater::priceFormater());
        field.insert(typed);
        QCOMPARE(field.text(), kept);
    }

    void typingAThirdDecimalIsIgnored() {
        QLineEdit field;
        field.setValidator(PriceFormater::priceFormater());
        QTest::keyClicks(&field, u"12.345"_s);
        QCOMPARE(field.text(), u"12.34"_s);
        // Backspace leaves 12.3, which frees one decimal place, so the 9 is taken and gives 12.39.
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClicks(&field, u"9"_s);
        QCOMPARE(field.text(), u"12.39"_s);
    }
};

QTEST_MAIN(PriceFieldTest)
#include "tst_price_field.moc"
