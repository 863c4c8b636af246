#include <QtTest>

#include "services/search/search_algos.h"

using namespace Qt::StringLiterals;

// Fuzzy matching of a typed pattern against a text, with its scores worked
// out by hand from the bonuses and penalties.
class SearchAlgosTest : public QObject {
    Q_OBJECT

private slots:
    void fuzzyMatch_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matched");
        QTest::addColumn<int>("score");

        // Each unmatched letter costs 1.
        QTest::newRow("empty pattern") << ""
                                       << "abcde" << true << -5;
        QTest::newRow("empty pattern and text") << ""
                                                << "" << true << 0;
        QTest::newRow("empty text") << "a"
                                    << "" << false << 0;
        // Separator bonus for the first letter at the start, adjacency for the second.
        QTest::newRow("whole text") << "ab"
                                    << "ab" << true << 15;
        QTest::newRow("upper-case pattern") << "AB"
                                            << "ab" << true << 15;
        QTest::newRow("upper-case text") << "ab"
                                         << "AB" << true << 15;
        // "a" is passed over while waiting for "b"; "b" then costs a leading penalty of 3.
        QTest::newRow("letters in reverse order") << "ba"
                                                  << "ab" << false << -4;
        // Four unmatched letters, and the leading penalty at its floor (-9, not -12).
        QTest::newRow("late first letter") << "a"
                                           << "bbbba" << true << -13;
        QTest::newRow("leading penalty above its floor") << "a"
                                                         << "bba" << true << -8;
        // 10 at the start, 10 for the case change at index 3, four unmatched letters.
        QTest::newRow("case change") << "ab"
                                     << "acdBef" << true << 16;
        // The "b" after the space takes the separator bonus.
        QTest::newRow("after a space") << "fb"
                                       << "foo bar" << true << 15;
        // The second "b", after "_", is the better candidate: the first is skipped (-1).
        QTest::newRow("better candidate later") << "b"
                                                << "ab_b" << true << 4;
        // Letters without case get no case-change bonus.
        QTest::newRow("Arabic") << u"سل"_s << u"سلام"_s << true << 13;
        QTest::newRow("missing letter") << "abz"
                                        << "abc" << false << 14;
    }
    void fuzzyMatch() {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, matched);
        QFETCH(int, score);
        const SeachResulte result = SearchAlgos::fuzzyMatch(pattern, text);
        QCOMPARE(result.matched, matched);
        QCOMPARE(result.score, score);
    }
};

QTEST_GUILESS_MAIN(SearchAlgosTest)
#include "tst_search_algos.moc"
