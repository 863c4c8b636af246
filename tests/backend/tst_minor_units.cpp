/*
 * Checks minorUnitsOf against fixed answers, for doubles and for 64-bit integers. Qt Test calls
 * realAmounts_data once to fill the table, then runs realAmounts for each row. An empty optional
 * is the expected answer for an amount that cannot be given, so overflow, infinity and NaN never
 * turn into a number.
 */
#include <QtTest>

#include "backend/minor_units.h"

using backend::minorUnitsOf;

// Amounts become whole minor units as the app's money rounds them: from the
// decimal a real is written as, half away from zero, never wrapped around.
class MinorUnitsTest : public QObject {
    Q_OBJECT

private slots:
    void realAmounts_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("cents") << 33.33 << 2 << std::optional<qint64>(3333);
        QTest::newRow("a tenth, a little above in binary") << 0.1 << 2 << std::optional<qint64>(10);
        QTest::newRow("half a cent as written, a little below in binary")
            << 83.325 << 2 << std::optional<qint64>(8333);
        QTest::newRow("negative half, away from zero") << -83.325 << 2 << std::optional<qint64>(-8333);
        QTest::newRow("below half") << 0.0049 << 2 << std::optional<qint64>(0);
        // With no decimals the amount itself is rounded: 2.5 gives 3, where rounding half to even
        // would give 2.
        QTest::newRow("whole units") << 2.5 << 0 << std::optional<qint64>(3);
        QTest::newRow("tiny") << 1e-9 << 2 << std::optional<qint64>(0);
        QTest::newRow("large but whole") << 9.0e15 << 2 << std::optional<qint64>(900'000'000'000'000'000);
        // 9.3e16 times 100 is 9.3e18, just past the largest qint64 of about 9.22e18; the row above
        // stays below it at 9.0e17.
        QTest::newRow("beyond 64 bits") << 9.3e16 << 2 << std::optional<qint64>();
        QTest::newRow("far beyond") << 1e300 << 2 << std::optional<qint64>();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 2 << std::optional<qint64>();
        QTest::newRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << 2 << std::optional<qint64>();
        QTest::newRow("too many decimals") << 1.5 << 10 << std::optional<qint64>();
    }

    void realAmounts() {
        QFETCH(double, amount);
        QFETCH(int, decimals);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(minorUnitsOf(amount, decimals), expected);
    }

    void integerAmounts() {
        QCOMPARE(minorUnitsOf(qint64(12), 2), std::optional<qint64>(1200));
        QCOMPARE(minorUnitsOf(qint64(-7), 3), std::optional<qint64>(-7000));
        // The amount fits, but a hundred times it is about ten times the largest qint64.
        QCOMPARE(minorUnitsOf(std::numeric_limits<qint64>::max() / 10, 2), std::optional<qint64>());
    }
};

QTEST_GUILESS_MAIN(MinorUnitsTest)
#include "tst_minor_units.moc"
