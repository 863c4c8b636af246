/*
 * Checks number formatting, whole-number detection, percentages and price totals for the Number
 * type, which holds either an integer or a decimal. Most tests are tables of inputs and expected
 * results, with rows at the edges: negative zero, NaN, infinity and values beyond the 64-bit
 * integer range. The total test switches the language between calls, because the same helper must
 * follow the current one.
 */
#include <QtTest>
#include <cmath>
#include <limits>

#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "tests/support/language_switch.h"

using namespace Qt::Literals::StringLiterals;

// Needed for Number to be a column type in the data tables; it has to stand outside any namespace.
Q_DECLARE_METATYPE(Number)

namespace QTest {
// Failure messages name the kind as well as the value, so an integer 3 and a decimal 3.0 can be
// told apart. QTest frees the returned text with delete[], hence the qstrdup copies; 17 digits are
// enough to identify a double exactly.
template <>
char* toString(const Number& number) {
    return number.isInteger() ? qstrdup(QByteArray::number(number.integer()) + " (integer)")
                              : qstrdup(QByteArray::number(number.decimal(), 'g', 17) + " (decimal)");
}
}  // namespace QTest

class NumExtensionsTest : public QObject {
    Q_OBJECT

    static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

private slots:
    void format_data() {
        QTest::addColumn<Number>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << Number(12) << u"12"_s;
        QTest::newRow("whole decimal") << Number(12.0) << u"12"_s;
        QTest::newRow("one decimal") << Number(12.5) << u"12.50"_s;
        QTest::newRow("negative rounded") << Number(-0.333) << u"-0.33"_s;
        QTest::newRow("rounded up") << Number(0.666) << u"0.67"_s;
        QTest::newRow("negative zero") << Number(-0.0) << u"0"_s;
        // This is 2^53 + 1, which a double cannot hold: a detour through double would print a last
        // digit of 2.
        QTest::newRow("large integer") << Number(9007199254740993LL) << u"9007199254740993"_s;
        // 1e20 exceeds the largest 64-bit integer, about 9.22e18, so its digits cannot come from
        // an integer conversion.
        QTest::newRow("whole decimal past the integer range") << Number(1e20) << u"100000000000000000000"_s;
    }
    void format() {
        QFETCH(Number, number);
        QFETCH(QString, expected);
        QCOMPARE(NumExtensions::format(number), expected);
    }

    void wholeNumbers_data() {
        QTest::addColumn<Number>("number");
        QTest::addColumn<bool>("isInt");
        QTest::addColumn<Number>("asInt");
        QTest::newRow("integer") << Number(3) << true << Number(3);
        QTest::newRow("whole decimal") << Number(3.0) << true << Number(3);
        QTest::newRow("negative whole decimal") << Number(-7.0) << true << Number(-7);
        QTest::newRow("fraction") << Number(3.5) << false << Number(3.5);
        QTest::newRow("NaN") << Number(kNaN) << false << Number(kNaN);
        QTest::newRow("infinity") << Number(kInfinity) << false << Number(kInfinity);
        // The value is whole, so isInt is true, yet it does not fit an integer and format2Int must
        // hand it back as it came.
        QTest::newRow("past the integer range") << Number(1e19) << true << Number(1e19);
    }
    void wholeNumbers() {
        QFETCH(Number, number);
        QFETCH(bool, isInt);
        QFETCH(Number, asInt);
        QCOMPARE(NumExtensions::isInt(number), isInt);
        const Number converted = NumExtensions::format2Int(number);
        // NaN is not equal to itself, so it is checked by kind and with isnan instead of by
        // comparison.
        if (std::isnan(number.toDouble())) {
            QVERIFY(!converted.isInteger() && std::isnan(converted.decimal()));
        } else {
            QCOMPARE(converted, asInt);
        }
    }

    void percentKeepsTheKind_data() {
        QTest::addColumn<Number>("number");
        QTest::addColumn<Number>("expected");
        QTest::newRow("decimal") << Number(0.25) << Number(25.0);
        QTest::newRow("integer") << Number(3) << Number(300);
    }
    void percentKeepsTheKind() {
        QFETCH(Number, number);
        QFETCH(Number, expected);
        QCOMPARE(NumExtensions::percent(number), expected);
    }

    // Totals are shown on screen only: set apart in their own direction.
    void formatTotalIsTheShownPriceWithoutUnit() {
        testing::LanguageSwitch language;
        language.use(u"en"_s);
        // English puts the symbol first and shortens 1234 to 1.23K. French below writes a decimal
        // comma, then a no-break space and the euro sign.
        QCOMPARE(NumExtensions::formatTotal(1234, u"DZD"_s), MyString::isolate(u"din1.23K"_s));
        language.use(u"fr"_s);
        QCOMPARE(NumExtensions::formatTotal(25.5, u"EUR"_s), MyString::isolate(u"25,50\u00A0\u20AC"_s));
    }
};

QTEST_GUILESS_MAIN(NumExtensionsTest)
#include "tst_num_extensions.moc"
