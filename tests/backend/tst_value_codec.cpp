#include <QtTest>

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
QVariant null() {
    return QVariant::fromValue(nullptr);
}

}  // namespace

class ValueCodecTest : public QObject {
    Q_OBJECT

private slots:
    void storedFormKeepsEveryType() {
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
        QCOMPARE(back["zero"].typeId(), QMetaType::Double);
        QCOMPARE(back["count"].typeId(), QMetaType::LongLong);
        QCOMPARE(back["nested"].toMap()["a"].toMap()["deep"].typeId(), QMetaType::Double);
        QCOMPARE(back["at"].value<Timestamp>().microsecondsSinceEpoch(), Q_INT64_C(1741186029123456));
    }

    void smallerIntegerTypesBecomeIntegers() {
        const QVariantMap back = ValueCodec::decodeDocument(
            ValueCodec::encodeDocument({{"n", 5}, {"f", 1.5f}, {"l", QStringList{"a"}}}));
        QCOMPARE(back["n"], QVariant(qlonglong(5)));
        QCOMPARE(back["f"], QVariant(1.5));
        QCOMPARE(back["l"], QVariant(QVariantList{"a"}));
    }

    void unsupportedValueIsRefusedWithItsField() {
        try {
            ValueCodec::encodeDocument({{"a", QVariantMap{{"b", QDate(2025, 1, 1)}}}});
            QFAIL("a date value was accepted");
        } catch (const engine::db::DatabaseError& error) {
            QCOMPARE(error.codeName(), QStringLiteral("invalid-argument"));
            QVERIFY2(error.message().contains("\"a.b\""), qPrintable(error.message()));
        }
    }

    // Each value sorts strictly after the one before it.
    void keysFollowTheDatabaseOrder() {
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
        for (qsizetype i = 1; i < ascending.size(); ++i)
            QVERIFY2(ValueCodec::sortKey(ascending[i - 1]) < ValueCodec::sortKey(ascending[i]),
                     qPrintable(QStringLiteral("value %1 does not sort after value %2").arg(i).arg(i - 1)));
    }

    void integersAndDoublesCompareByValue() {
        QCOMPARE(ValueCodec::sortKey(qlonglong(1)), ValueCodec::sortKey(1.0));
        QCOMPARE(ValueCodec::sortKey(0.0), ValueCodec::sortKey(-0.0));
        QVERIFY(ValueCodec::sortKey(qlonglong(-2)) < ValueCodec::sortKey(-1.5));
    }

    void typeBoundsHoldOnlyTheirType() {
        const QByteArray lower = ValueCodec::typeLowerBound(qlonglong(3));
        const QByteArray upper = ValueCodec::typeUpperBound(qlonglong(3));
        QVERIFY(lower <= ValueCodec::sortKey(-std::numeric_limits<double>::infinity()));
        QVERIFY(ValueCodec::sortKey(std::numeric_limits<double>::infinity()) < upper);
        QVERIFY(ValueCodec::sortKey(true) < lower);
        QVERIFY(upper <= ValueCodec::sortKey(ts(-100)));
    }
};

QTEST_GUILESS_MAIN(ValueCodecTest)
#include "tst_value_codec.moc"
