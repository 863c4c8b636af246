/*
 * Sends documents through ValueCodec and checks both of its outputs: the stored bytes and the sort
 * keys. The first tests encode a map and decode it again, looking at the type of a value as well
 * as its content, since an integer and a double can compare equal. The next ones feed in
 * unsupported values and damaged bytes and expect a DatabaseError with a fixed code. The last ones
 * compare keys as plain byte arrays, because the order of the bytes has to be the order of the
 * values. The tests share no state, so they can run in any order.
 */
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QtTest>
#include <limits>

#include "backend/value_codec.h"
#include "engine/database/database_error.h"
#include "engine/values/geo_point.h"
#include "engine/values/timestamp.h"

using backend::ValueCodec;
using engine::GeoPoint;
using engine::Timestamp;

namespace {

QVariant ts(qint64 us) {
    return QVariant::fromValue(Timestamp::fromMicrosecondsSinceEpoch(us));
}
QVariant geo(double lat, double lng) {
    return QVariant::fromValue(GeoPoint{lat, lng});
}
// A variant that holds a null value. It differs from a default QVariant, which holds nothing and
// is invalid.
QVariant null() {
    return QVariant::fromValue(nullptr);
}

}  // namespace

class ValueCodecTest : public QObject {
    Q_OBJECT

private slots:
    void storedFormKeepsEveryType() {
        // One entry for each kind of value, plus cases that are easily lost. "zero" is a whole
        // number held as a double, "big" is 2^53 + 1, which a detour through double would turn
        // into 9007199254740992, and "bytes" states its length because the constructor would
        // otherwise stop at the leading zero byte.
        const QVariantMap document{
            {"null", null()},
            {"flag", true},
            {"count", qlonglong(7)},
            {"zero", 0.0},
            {"big", qlonglong(9007199254740993)},
            {"name", QStringLiteral("إطفاء")},
            {"bytes", QByteArray("\x00\x01", 2)},
            {"at", ts(1741186029123456)},
            {"place", geo(36.75, 3.06)},
            {"list", QVariantList{qlonglong(1), 1.5, QStringLiteral("x")}},
            {"nested", QVariantMap{{"b", qlonglong(2)}, {"a", QVariantMap{{"deep", 1.0}}}}},
        };
        const QVariantMap back = ValueCodec::decodeDocument(ValueCodec::encodeDocument(document));
        QCOMPARE(back, document);
        // QVariant compares numbers across types, so the map comparison above would still pass if
        // 0.0 came back as integer 0. The type ids settle it, at the top level and two maps deep.
        QCOMPARE(back["zero"].typeId(), QMetaType::Double);
        QCOMPARE(back["count"].typeId(), QMetaType::LongLong);
        QCOMPARE(back["nested"].toMap()["a"].toMap()["deep"].typeId(), QMetaType::Double);
        QCOMPARE(back["at"].value<Timestamp>().microsecondsSinceEpoch(), Q_INT64_C(1741186029123456));
    }

    void smallerIntegerTypesBecomeIntegers() {
        // A plain int, a float and a QStringList are accepted but do not come back as such: they
        // are widened to qlonglong, double and QVariantList. 1.5 is exact in both float and
        // double, so the comparison needs no tolerance.
        const QVariantMap back = ValueCodec::decodeDocument(
            ValueCodec::encodeDocument({{"n", 5}, {"f", 1.5f}, {"l", QStringList{"a"}}}));
        QCOMPARE(back["n"], QVariant(qlonglong(5)));
        QCOMPARE(back["f"], QVariant(1.5));
        QCOMPARE(back["l"], QVariant(QVariantList{"a"}));
    }

    void unsupportedValueIsRefusedWithItsField() {
        try {
            // The date sits one map down, so the message has to name the whole path, "a.b", and
            // not just the inner key.
            ValueCodec::encodeDocument({{"a", QVariantMap{{"b", QDate(2025, 1, 1)}}}});
            QFAIL("a date value was accepted");
        } catch (const engine::db::DatabaseError& error) {
            QCOMPARE(error.codeName(), QStringLiteral("invalid-argument"));
            QVERIFY2(error.message().contains("\"a.b\""), qPrintable(error.message()));
        }
    }

    void damagedStoredFormIsAnError_data() {
        QTest::addColumn<QByteArray>("stored");
        // A valid document that the "cut short" row trims by three bytes, which leaves its outer
        // map incomplete.
        const QByteArray good = ValueCodec::encodeDocument(
            {{"at", ts(1741186029123456)}, {"name", QStringLiteral("x")}, {"list", QVariantList{1.5}}});
        // No bytes at all is damage, not an empty document: even an empty CBOR map takes one byte.
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("not cbor") << QByteArray("\xff\xff", 2);
        // From here on most rows are well-formed CBOR, so parsing alone does not reject them. The
        // decoder has to check the shape too: a map outside, text keys, known tags, and the right
        // content under each tag.
        QTest::newRow("a list, not a map") << QCborValue(QCborArray{1, 2}).toCbor();
        QTest::newRow("cut short") << good.left(good.size() - 3);
        QTest::newRow("a number as a key") << QCborValue(QCborMap{{1, 2}}).toCbor();
        QTest::newRow("a tag we do not write")
            << QCborValue(QCborMap{{"a", QCborValue(QCborTag(99), 1)}}).toCbor();
        QTest::newRow("a time that is not a number")
            << QCborValue(QCborMap{{"a", QCborValue(QCborTag(0x54564b01), "soon")}}).toCbor();
        QTest::newRow("a place of one number")
            << QCborValue(QCborMap{{"a", QCborValue(QCborTag(0x54564b02), QCborArray{1.0})}}).toCbor();
    }

    void damagedStoredFormIsAnError() {
        QFETCH(QByteArray, stored);
        try {
            // Reaching the next line means the damaged bytes were accepted. The key count in the
            // failure text shows how much was read from them.
            const QVariantMap read = ValueCodec::decodeDocument(stored);
            QFAIL(qPrintable(QStringLiteral("read as %1 keys").arg(read.size())));
        } catch (const engine::db::DatabaseError& error) {
            QCOMPARE(error.codeName(), QStringLiteral("internal"));
        }
    }

    // Integers beyond 64 bits were never written by us; they read as reals.
    void wideIntegersReadAsReals() {
        // {"up": 2^64 - 1, "down": -2^64}, written by hand.
        const QByteArray wide = QByteArray("\xa2\x62up\x1b", 5) + QByteArray(8, '\xff') +
                                QByteArray(
                                    "\x64"
                                    "down"
                                    "\x3b",
                                    6) +
                                QByteArray(8, '\xff');
        // CBOR stores a negative integer as -1 - n. With all eight bytes at 0xff, n is 2^64 - 1,
        // so "down" is -2^64, while "up" is n itself. Neither fits a qlonglong.
        const QVariantMap read = ValueCodec::decodeDocument(wide);
        QCOMPARE(read["up"].typeId(), QMetaType::Double);
        // A double has 53 bits of precision, so this literal is itself rounded to 2^64, just as
        // the decoded value is.
        QCOMPARE(read["up"].toDouble(), 18446744073709551615.0);
        QCOMPARE(read["down"].typeId(), QMetaType::Double);
        QCOMPARE(read["down"].toDouble(), -18446744073709551616.0);
        // The other side of the limit: the smallest and largest qlonglong still fit and must stay
        // exact integers, not become reals.
        const QVariantMap edges = ValueCodec::decodeDocument(
            ValueCodec::encodeDocument({{"min", std::numeric_limits<qlonglong>::min()},
                                        {"max", std::numeric_limits<qlonglong>::max()}}));
        QCOMPARE(edges["min"], QVariant(std::numeric_limits<qlonglong>::min()));
        QCOMPARE(edges["max"], QVariant(std::numeric_limits<qlonglong>::max()));
    }

    // Each value sorts strictly after the one before it.
    void keysFollowTheDatabaseOrder() {
        // The types come in blocks: null, booleans, numbers, timestamps, strings, bytes, places,
        // lists, maps. NaN leads the numbers, below minus infinity. Places go by latitude, then
        // longitude. A list that is the beginning of another comes first, so [1] < [1, 2] < [2].
        // Maps compare a key before its value, so {a: 2} < {b: 0}.
        const QVariantList ascending{
            null(),
            false,
            true,
            std::numeric_limits<double>::quiet_NaN(),
            -std::numeric_limits<double>::infinity(),
            qlonglong(-5),
            -1.5,
            0.0,
            0.25,
            qlonglong(1),
            1.5,
            qlonglong(9007199254740992),
            qlonglong(9007199254740993),  // beyond a double's precision, still after
            ts(-1),
            ts(0),
            ts(1),
            QString(),
            QStringLiteral("Z"),
            QStringLiteral("a"),
            QStringLiteral("ab"),
            QStringLiteral("b"),
            QStringLiteral("é"),
            QString(QChar(0xFFFD)),
            QStringLiteral("😀"),  // after U+FFFD in UTF-8 bytes, though not in UTF-16
            QByteArray(),
            QByteArray("\x00", 1),
            QByteArray("\x00\x00", 2),
            QByteArray("\x01", 1),
            geo(-10, 5),
            geo(10, -5),
            geo(10, 5),
            QVariantList{},
            QVariantList{qlonglong(1)},
            QVariantList{qlonglong(1), qlonglong(2)},
            QVariantList{qlonglong(2)},
            QVariantMap{},
            QVariantMap{{"a", qlonglong(1)}},
            QVariantMap{{"a", qlonglong(2)}},
            QVariantMap{{"b", qlonglong(0)}},
        };
        // Comparing neighbours is enough, since byte order is transitive: if each key is below the
        // next, the whole list is in order.
        for (qsizetype i = 1; i < ascending.size(); ++i)
            QVERIFY2(ValueCodec::sortKey(ascending[i - 1]) < ValueCodec::sortKey(ascending[i]),
                     qPrintable(QStringLiteral("value %1 does not sort after value %2").arg(i).arg(i - 1)));
    }

    void integersAndDoublesCompareByValue() {
        // Integer 1 and double 1.0 must share one key, as must 0.0 and -0.0; otherwise equal
        // numbers would sort apart. Stored bytes differ here, as they do keep the two types
        // distinct.
        QCOMPARE(ValueCodec::sortKey(qlonglong(1)), ValueCodec::sortKey(1.0));
        QCOMPARE(ValueCodec::sortKey(0.0), ValueCodec::sortKey(-0.0));
        QVERIFY(ValueCodec::sortKey(qlonglong(-2)) < ValueCodec::sortKey(-1.5));
    }

    void typeBoundsHoldOnlyTheirType() {
        // The 3 only selects the type: its bounds have to take in numbers far from it, down to
        // minus infinity and up to plus infinity.
        const QByteArray lower = ValueCodec::typeLowerBound(qlonglong(3));
        const QByteArray upper = ValueCodec::typeUpperBound(qlonglong(3));
        QVERIFY(lower <= ValueCodec::sortKey(-std::numeric_limits<double>::infinity()));
        // The range is half open. The lower bound may equal the first key, but the upper one lies
        // strictly above every number and may equal the first key of the next type. Booleans end
        // below the range and timestamps start at or after its end.
        QVERIFY(ValueCodec::sortKey(std::numeric_limits<double>::infinity()) < upper);
        QVERIFY(ValueCodec::sortKey(true) < lower);
        QVERIFY(upper <= ValueCodec::sortKey(ts(-100)));
    }
};

QTEST_GUILESS_MAIN(ValueCodecTest)
#include "tst_value_codec.moc"
