#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtGlobal>

namespace backend {

// How document values are kept. The stored form keeps every type apart
// (a stored 0.0 reads back as a double); the sort key orders values the way
// queries do, byte by byte:
// null < boolean < number < timestamp < string < bytes < geo point < array < map.
class ValueCodec {
public:
    // The CBOR tag a stored timestamp carries, over its microseconds since the epoch.
    static constexpr quint64 kTimestampTag = 0x54564b01;

    // Throws DatabaseError(invalid-argument) for a value of an unsupported type,
    // naming the field path where it was found.
    static QByteArray encodeDocument(const QVariantMap& data);
    static QVariantMap decodeDocument(const QByteArray& stored);

    // Equal as stored: the same type and the same value ("1" is not 1, 1 is
    // not 1.0, false is not 0). An invalid value stands for an absent one and
    // equals only another absent one.
    static bool identical(const QVariant& a, const QVariant& b);

    static QByteArray sortKey(const QVariant& value);
    // The smallest and the largest possible keys of the value's type class,
    // so range conditions stay within one type as the database's do.
    static QByteArray typeLowerBound(const QVariant& value);
    static QByteArray typeUpperBound(const QVariant& value);

    // A supported value in its normal form (integers as qlonglong, floats as
    // double, invalid and null as null); throws for an unsupported one.
    static QVariant normalize(const QVariant& value, const QString& fieldPath);
    static bool isNull(const QVariant& value);
};

}  // namespace backend
