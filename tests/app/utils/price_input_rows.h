#pragma once

#include <QtTest>

// What the price filter keeps of typed or pasted text: the filter's own test
// and the price field's share these rows.
inline void addPriceInputRows() {
    using namespace Qt::Literals::StringLiterals;
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("third decimal cut") << u"12.345"_s << u"12.34"_s;
    QTest::newRow("second point cut") << u"1.2.3"_s << u"1.2"_s;
    QTest::newRow("letters") << u"abc"_s << u""_s;
    QTest::newRow("leading point") << u".5"_s << u".5"_s;
    QTest::newRow("trailing point") << u"12."_s << u"12."_s;
    QTest::newRow("minus sign") << u"-5"_s << u""_s;
    QTest::newRow("digits then letters") << u"250kg"_s << u"250"_s;
    QTest::newRow("comma") << u"12,5"_s << u"12"_s;
    QTest::newRow("Eastern-Arabic digits") << u"\u0661\u0662"_s << u""_s;
}
