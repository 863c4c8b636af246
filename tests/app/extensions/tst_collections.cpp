/*
 * Pins down the map, list and optional helpers: key order of pairs, the exact JSON text of nested
 * values, conditional reversal, first-match lookup, and calls made only for values that are
 * present. One shared document mixes the value kinds that compact JSON must tell apart; the other
 * tests build their own small input.
 */
#include <QtTest>
#include <map>

#include "extensions/my_list.h"
#include "extensions/my_map.h"
#include "extensions/put_if_not_null.h"

class CollectionsTest : public QObject {
    Q_OBJECT

    static QVariantMap document() {
        // The large integer is 2^53 + 1, which a double cannot hold: had it passed through one,
        // the text would end in 992 and not 993.
        return {{"name", "A \"B\"\n"},
                {"count", 3},
                {"price", 1.0},
                {"rate", 0.19},
                {"big", qlonglong(9007199254740993LL)},
                {"tags", QVariantList{"x", true, QVariant()}},
                {"empty", QVariantList{}},
                {"nested", QVariantMap{{"z", QVariantMap{}}, {"a", -2.5}}}};
    }

private slots:
    void tupleInMapOrder() {
        // Both inputs are written out of order, yet the pairs come sorted by key, which is how the
        // two map types iterate.
        const QVariantMap map{{"b", 2}, {"a", 1}};
        const QList<std::pair<QString, QVariant>> pairs = {{"a", 1}, {"b", 2}};
        QCOMPARE(MyMap::tuple(map), pairs);

        const std::map<QString, int> entries{{"y", 1}, {"x", 2}};
        const QList<std::pair<QString, int>> entryPairs = {{"x", 2}, {"y", 1}};
        QCOMPARE(MyMapEntryIterable::tuple(entries), entryPairs);
    }

    void compactJsonKeepsRealsApart() {
        // Keys come out sorted, not in the order of document(): big is first and name follows
        // empty. The integer 3 stays 3 while the real 1.0 keeps its .0, and an invalid variant
        // becomes null.
        QCOMPARE(
            MyMap::string(document()),
            QStringLiteral("{\"big\":9007199254740993,\"count\":3,\"empty\":[],\"name\":\"A \\\"B\\\"\\n\","
                           "\"nested\":{\"a\":-2.5,\"z\":{}},\"price\":1.0,\"rate\":0.19,"
                           "\"tags\":[\"x\",true,null]}"));
        QCOMPARE(MyMap::string({}), QStringLiteral("{}"));
    }

    void prettyJsonIndentsByTwo() {
        const QVariantMap map{
            {"a", 1}, {"list", QVariantList{1, QVariantMap{{"k", "v"}}}}, {"none", QVariantMap{}}};
        // An empty map stays on one line as {}, while list elements take a line each. A map inside
        // the list stands two levels deep, its key three.
        QCOMPARE(MyMap::prittyString(map), QStringLiteral("{\n"
                                                          "  \"a\": 1,\n"
                                                          "  \"list\": [\n"
                                                          "    1,\n"
                                                          "    {\n"
                                                          "      \"k\": \"v\"\n"
                                                          "    }\n"
                                                          "  ],\n"
                                                          "  \"none\": {}\n"
                                                          "}"));
    }

    void jsonReals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 100.0 << "100.0";
        QTest::newRow("negative whole") << -3.0 << "-3.0";
        QTest::newRow("shortest round trip") << 0.1 << "0.1";
        QTest::newRow("small") << 0.000015 << "0.000015";
        // Numbers this small switch to an exponent, written without padding: e-7, not e-07. The
        // row above, 0.000015, still has plain decimals.
        QTest::newRow("tiny in exponent form") << 1.5e-7 << "1.5e-7";
        QTest::newRow("huge in exponent form") << 1e21 << "1e+21";
    }
    void jsonReals() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(MyMap::string({{"v", value}}), "{\"v\":" + text + "}");
    }

    void jsonRefusesWhatItCannotHold_data() {
        QTest::addColumn<QVariant>("value");
        // JSON has no form for NaN or infinity, so the whole call throws instead of writing null.
        QTest::newRow("NaN") << QVariant(qQNaN());
        QTest::newRow("infinity") << QVariant(qInf());
        QTest::newRow("a point") << QVariant(QPointF(1, 2));
    }
    void jsonRefusesWhatItCannotHold() {
        QFETCH(QVariant, value);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MyMap::string({{"v", value}}));
    }

    void reverceIf() {
        const QList<int> list{1, 2, 3};
        QCOMPARE(MyList::reverceIf(list, [] { return true; }), QList<int>({3, 2, 1}));
        QCOMPARE(MyList::reverceIf(list, [] { return false; }), list);
        QCOMPARE(list, QList<int>({1, 2, 3}));
    }

    void indexOfOrNull() {
        const QList<QString> list{"a", "b", "a"};
        // Of two equal elements, at 0 and 2, the first is reported; no match gives an empty
        // optional, not -1.
        QCOMPARE(MyList::indexOfOrNull(list, QString("a")), std::optional<qsizetype>(0));
        QCOMPARE(MyList::indexOfOrNull(list, QString("b")), std::optional<qsizetype>(1));
        QCOMPARE(MyList::indexOfOrNull(list, QString("c")), std::optional<qsizetype>());
    }

    void putIFNotNullCallsOnlyWhatApplies() {
        int applied = 0;
        int fellBack = 0;
        auto twice = [&](const int& v) {
            ++applied;
            return v * 2;
        };
        auto fallback = [&] {
            ++fellBack;
            return -1;
        };
        // Without a fallback the result is an optional; with one it is a plain value, as the
        // compared types show.
        QCOMPARE(putIFNotNull(std::optional<int>(), twice), std::optional<int>());
        QCOMPARE(applied, 0);
        QCOMPARE(putIFNotNull(std::optional<int>(4), twice), std::optional<int>(8));
        QCOMPARE(putIFNotNull(std::optional<int>(), twice, fallback), -1);
        QCOMPARE(putIFNotNull(std::optional<int>(5), twice, fallback), 10);
        QCOMPARE(applied, 2);
        QCOMPARE(fellBack, 1);
    }

    void putIFNotNullOnDocumentValues() {
        const QVariantMap map{{"n", 2}, {"null", QVariant::fromValue(nullptr)}, {"empty", QString()}};
        auto length = [](const QVariant& v) { return v.toString().size(); };
        // A missing key yields an invalid variant and counts as null, like the stored nullptr. A
        // null QString is still a string, so it is measured, with length 0.
        QCOMPARE(putIFNotNull(map.value("missing"), length), std::optional<qsizetype>());
        QCOMPARE(putIFNotNull(map.value("null"), length), std::optional<qsizetype>());
        QCOMPARE(putIFNotNull(map.value("empty"), length), std::optional<qsizetype>(0));
        QCOMPARE(putIFNotNull(map.value("n"), length, [] { return qsizetype(-1); }), qsizetype(1));
    }
};

QTEST_GUILESS_MAIN(CollectionsTest)
#include "tst_collections.moc"
