#include <QtTest>

#include "models/purchase_lots.h"

// Finishing a request takes its quantity off one purchase lot.
class PurchaseLotsTest : public QObject {
    Q_OBJECT

    static QList<Price> lotsOf(const QList<Number>& quantities) {
        QList<Price> lots;
        for (const Number& quantity : quantities) lots << Price{.value = 2000, .quantity = quantity};
        return lots;
    }

private slots:
    // The first lot that holds the whole quantity gives it, else the first lot.
    void takesTheQuantityOffOneLot_data() {
        QTest::addColumn<QList<Number>>("lots");
        QTest::addColumn<Number>("quantity");
        QTest::addColumn<QList<Number>>("left");
        QTest::addColumn<int>("from");
        QTest::newRow("the second lot holds it")
            << QList<Number>{5, 10} << Number(7) << QList<Number>{5, 3} << 1;
        QTest::newRow("no lot holds it") << QList<Number>{5, 6} << Number(7) << QList<Number>{-2, 6} << 0;
        QTest::newRow("the first lot exactly")
            << QList<Number>{7, 1} << Number(7) << QList<Number>{0, 1} << 0;
        QTest::newRow("a fraction") << QList<Number>{2.5, 4} << Number(1.5) << QList<Number>{1.0, 4} << 0;
        // In decimal: 0.3 less 0.1 is 0.2, not the real a little above it.
        QTest::newRow("tenths") << QList<Number>{0.3} << Number(0.1) << QList<Number>{0.2} << 0;
        QTest::newRow("a whole quantity off a real lot")
            << QList<Number>{10.7} << Number(3) << QList<Number>{7.7} << 0;
    }
    void takesTheQuantityOffOneLot() {
        QFETCH(QList<Number>, lots);
        QFETCH(Number, quantity);
        QFETCH(QList<Number>, left);
        QFETCH(int, from);
        const QList<Price> held = lotsOf(lots);
        const std::optional<PurchaseLots::Taken> taken = PurchaseLots::take(held, quantity);
        QVERIFY(taken);
        QCOMPARE(taken->lots, lotsOf(left));
        // Kind and value alike: whole lots stay whole.
        for (qsizetype i = 0; i < left.size(); ++i) QCOMPARE(taken->lots[i].quantity, left[i]);
        QCOMPARE(taken->lot, from);
        // The lots the caller holds stay as they were.
        QCOMPARE(held, lotsOf(lots));
    }

    void noLotGivesNoStock() { QVERIFY(!PurchaseLots::take({}, 1)); }
};

QTEST_GUILESS_MAIN(PurchaseLotsTest)
#include "tst_purchase_lots.moc"
