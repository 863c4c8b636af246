/*
 * Checks a three-way merge of purchase lots and the sum of their quantities, with lots written as
 * short text on both sides of each comparison. A row's text goes through lotsOf into the merge,
 * and the result comes back through textOf, so a failure shows readable lots such as "800/5
 * Piece". Comparing text also tells an integer from a real and shows the last digit of a decimal,
 * which a comparison by numeric value could let pass. The rows together spell out the merge rules,
 * so a change of rule shows up as a changed row.
 */
#include <QtTest>
#include <charconv>

#include "models/purchase_lots.h"
#include "models/purchase_lots_merge.h"
#include "tests/support/lots_text.h"

namespace {

using testing::lotsOf;

// A number as written in the tables: a real always has a point ("6.0"), so a
// real never passes for an integer, and it is its shortest exact form, so
// binary drift (9.599999999999998) shows.
QString numberText(const Number& number) {
    if (number.isInteger()) return QString::number(number.integer());
    // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of
    // room here.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number.decimal()).ptr;
    // to_chars writes no terminating zero, so the length has to come from the end pointer.
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    // to_chars writes the real 6.0 as "6", which would read as an integer without the added ".0".
    // A form with an exponent, such as "1e+20", is already unlike an integer, and a suffix would
    // garble it.
    if (!text.contains('.') && !text.contains('e')) text += ".0";
    return text;
}

// Writes lots in the notation of the rows: value, slash, quantity, then a space and the unit if
// there is one. No lots give an empty string, which is how a row says that nothing is expected.
QString textOf(const QList<Price>& lots) {
    QStringList written;
    for (const Price& lot : lots)
        written << numberText(lot.value) + '/' + numberText(lot.quantity) +
                       (lot.unit ? ' ' + *lot.unit : QString());
    return written.join("; ");
}

}  // namespace

// The purchase lots a form saves, merged with the stored ones that another
// desk changed since the form opened.
class PurchaseLotsMergeTest : public QObject {
    Q_OBJECT

private slots:
    void mergesLotByLotAndFieldByField_data() {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("merged");
        // The lots that the form removed but the merge leaves in, because their stored quantity
        // changed meanwhile.
        QTest::addColumn<QString>("kept");
        QTest::newRow("nobody changed a lot") << "800/5 Piece"
                                              << "800/5 Piece"
                                              << "800/5 Piece"
                                              << "800/5 Piece"
                                              << "";
        QTest::newRow("taken elsewhere only") << "800/5; 900/2"
                                              << "800/5; 900/2"
                                              << "800/3; 900/2"
                                              << "800/3; 900/2"
                                              << "";
        QTest::newRow("recounted here only") << "800/5"
                                             << "800/8"
                                             << "800/5"
                                             << "800/8"
                                             << "";
        // Quantities merge by difference: the other desk took 2 (5 to 3), so the form's 8 becomes
        // 8 + (3 - 5) = 6.
        QTest::newRow("recounted here, taken elsewhere") << "800/5"
                                                         << "800/8"
                                                         << "800/3"
                                                         << "800/6"
                                                         << "";
        QTest::newRow("recounted here, added elsewhere") << "800/5"
                                                         << "800/8"
                                                         << "800/7"
                                                         << "800/10"
                                                         << "";
        // The value comes from the form, the unit from the stored lot, and the quantity is 5 + (3
        // - 5) = 3.
        QTest::newRow("each side a field of the same lot") << "800/5 Piece"
                                                           << "850/5 Piece"
                                                           << "800/3 Box"
                                                           << "850/3 Box"
                                                           << "";
        // Values don't add up as quantities do: 850 + (900 - 800) would give 950, but the form's
        // 850 stands.
        QTest::newRow("a value changed on both sides keeps the form's") << "800/5"
                                                                        << "850/5"
                                                                        << "900/5"
                                                                        << "850/5"
                                                                        << "";
        QTest::newRow("a unit changed on both sides keeps the form's") << "800/5 Piece"
                                                                       << "800/5 Box"
                                                                       << "800/5 Kilogram"
                                                                       << "800/5 Box"
                                                                       << "";
        QTest::newRow("removed here, untouched elsewhere") << "800/5; 900/2"
                                                           << "800/5"
                                                           << "800/5; 900/2"
                                                           << "800/5"
                                                           << "";
        // Removing 900/2 here would lose the change from 2 to 1 made elsewhere, so the lot stays
        // as stored and is also reported in kept. The first lot, untouched here, takes the stored
        // 4.
        QTest::newRow("removed here, taken from elsewhere") << "800/5; 900/2"
                                                            << "800/5"
                                                            << "800/4; 900/1"
                                                            << "800/4; 900/1"
                                                            << "900/1";
        QTest::newRow("removed on both sides") << "800/5; 900/2"
                                               << "800/5"
                                               << "800/5"
                                               << "800/5"
                                               << "";
        QTest::newRow("removed elsewhere, untouched here") << "800/5; 900/2"
                                                           << "800/5; 900/2"
                                                           << "800/5"
                                                           << "800/5"
                                                           << "";
        // The recount from 2 to 3 outweighs the removal, so the lot comes back with the form's
        // full 3 and no difference is applied. Kept stays empty, since the form did not remove
        // this lot.
        QTest::newRow("removed elsewhere, recounted here") << "800/5; 900/2"
                                                           << "800/5; 900/3"
                                                           << "800/5"
                                                           << "800/5; 900/3"
                                                           << "";
        // The two new lots, 950/1 and 700/4, are not merged with each other although both stand
        // second in their lists.
        QTest::newRow("added on both sides, the stored first") << "800/5"
                                                               << "800/5; 700/4"
                                                               << "800/2; 950/1"
                                                               << "800/2; 950/1; 700/4"
                                                               << "";
        QTest::newRow("a lot removed and one added here") << "800/5; 900/2"
                                                          << "800/5; 650/9"
                                                          << "800/5; 900/2"
                                                          << "800/5; 650/9"
                                                          << "";
        QTest::newRow("no lot opened") << ""
                                       << "700/4"
                                       << "950/1"
                                       << "950/1; 700/4"
                                       << "";
        // 9.9 - (10 - 9.7) in binary is 9.599999999999998.
        QTest::newRow("decimal quantities without drift") << "800/10.0"
                                                          << "800/9.9"
                                                          << "800/9.7"
                                                          << "800/9.6"
                                                          << "";
        // A whole count here meets a real one in the store: 12 + (9.7 - 10) = 11.7.
        QTest::newRow("tenths taken three times") << "800/10"
                                                  << "800/12"
                                                  << "800/9.7"
                                                  << "800/11.7"
                                                  << "";
        QTest::newRow("integers stay integers") << "800/10"
                                                << "800/12"
                                                << "800/7"
                                                << "800/9"
                                                << "";
        // The form's 800.0/5.0 counts as unchanged against 800/5, so the stored lot is taken as it
        // is, still in integers. Seen as an edit, the value would come out as "800.0".
        QTest::newRow("a stored integer equals the form's real") << "800/5"
                                                                 << "800.0/5.0"
                                                                 << "800/3"
                                                                 << "800/3"
                                                                 << "";
        // The result may fall below zero: 1 + (2 - 5) = -2, with no clamping to 0.
        QTest::newRow("taken below what was recounted") << "800/5"
                                                        << "800/1"
                                                        << "800/2"
                                                        << "800/-2"
                                                        << "";
    }
    void mergesLotByLotAndFieldByField() {
        QFETCH(QString, opened);
        QFETCH(QString, mine);
        QFETCH(QString, stored);
        QFETCH(QString, merged);
        QFETCH(QString, kept);
        // The three lists share one type, so swapped arguments still compile. The rows where both
        // sides change a value or a unit catch a swap of mine and stored.
        const PurchaseLotsMerge merge = mergePurchaseLots(lotsOf(opened), lotsOf(mine), lotsOf(stored));
        QCOMPARE(textOf(merge.lots), merged);
        // Checked for rows with nothing kept too, so a merge that reports a lot needlessly fails.
        QCOMPARE(textOf(merge.kept), kept);
    }

    // The stock the lots hold, as the save writes it beside them.
    void addsTheQuantitiesInDecimal_data() {
        QTest::addColumn<QString>("lots");
        QTest::addColumn<QString>("quantity");
        // The empty sum is the integer 0, since a real would be written "0.0".
        QTest::newRow("no lot") << ""
                                << "0";
        // A negative lot lowers the sum: 5 + 7 - 2 = 10.
        QTest::newRow("whole lots") << "800/5; 900/7; 700/-2"
                                    << "10";
        // In binary doubles 0.1 + 0.2 is written 0.30000000000000004.
        QTest::newRow("tenths") << "800/0.1; 900/0.2"
                                << "0.3";
        QTest::newRow("mixed") << "800/5; 900/0.7; 700/2.2"
                               << "7.9";
    }
    void addsTheQuantitiesInDecimal() {
        QFETCH(QString, lots);
        QFETCH(QString, quantity);
        QCOMPARE(numberText(PurchaseLots::quantity(lotsOf(lots))), quantity);
    }
};

QTEST_MAIN(PurchaseLotsMergeTest)
#include "tst_purchase_lots_merge.moc"
