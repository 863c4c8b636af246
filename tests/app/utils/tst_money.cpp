#include <QtTest>

#include "utils/money.h"

// Amounts as people write them: every real read as its decimal, products and
// sums exact, rounding half away from zero to the minor unit.
class MoneyTest : public QObject {
    Q_OBJECT

private slots:
    void rounding_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("a half rounds up") << 1.005 << 1.01;
        QTest::newRow("below a half") << 2.6749 << 2.67;
        QTest::newRow("a negative half rounds away from zero") << -2.675 << -2.68;
        QTest::newRow("nines carry") << 9.995 << 10.0;
        QTest::newRow("whole") << 1500.0 << 1500.0;
        QTest::newRow("zero") << 0.0 << 0.0;
    }
    void rounding() {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(Money(value).rounded().toDouble(), rounded);
    }

    void arithmetic_data() {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("product");
        QTest::addColumn<double>("sum");
        QTest::newRow("33.33 and 2.5") << 33.33 << 2.5 << 83.325 << 35.83;
        QTest::newRow("0.1 and 0.2") << 0.1 << 0.2 << 0.02 << 0.3;
        QTest::newRow("signs") << -1.5 << 0.3 << -0.45 << -1.2;
        QTest::newRow("large") << 123456789.12 << 1000.0 << 123456789120.0 << 123457789.12;
    }
    void arithmetic() {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, product);
        QFETCH(double, sum);
        QCOMPARE((Money(a) * b).toDouble(), product);
        QCOMPARE((Money(a) + b).toDouble(), sum);
        QCOMPARE((Money(a) + b - b).toDouble(), a);
        QCOMPARE(Money(a) * b, Money(product));
    }

    // Integers stored as integers stay exact however large; reals beyond what
    // the decimal holds are carried as reals rather than wrapped around.
    void bounds() {
        QCOMPARE(Money(Number(qlonglong(9007199254740993))) - Money(Number(qlonglong(9007199254740992))),
                 Money(1.0));
        const double huge = 1e30;
        QCOMPARE((Money(huge) * 2.0).toDouble(), 2e30);
        QCOMPARE((Money(huge) + 1.0).rounded().toDouble(), huge + 1.0);
        QVERIFY(std::isnan(Money(std::nan("")).rounded().toDouble()));
    }
};

QTEST_APPLESS_MAIN(MoneyTest)
#include "tst_money.moc"
