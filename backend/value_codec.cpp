#include "backend/value_codec.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QtEndian>
#include <bit>
#include <cmath>

#include "engine/database/database_error.h"
#include "engine/database/values.h"
#include "engine/values/geo_point.h"
#include "engine/values/timestamp.h"

namespace backend {
namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

// Tags of our own for the two types CBOR has no form for.
constexpr QCborTag kTimestampTag = QCborTag(0x54564b01);
constexpr QCborTag kGeoPointTag = QCborTag(0x54564b02);

enum TypeRank : char {
    kNull = 0x01,
    kBoolean = 0x02,
    kNumber = 0x03,
    kTimestamp = 0x04,
    kString = 0x05,
    kBytes = 0x06,
    kGeoPoint = 0x07,
    kArray = 0x08,
    kMap = 0x09,
};
constexpr char kEnd = 0x00;

// Big-endian bytes whose unsigned order is the signed order.
void appendOrdered(QByteArray& out, qint64 value) {
    const quint64 bits = static_cast<quint64>(value) ^ (quint64(1) << 63);
    char bytes[8];
    qToBigEndian(bits, bytes);
    out.append(bytes, 8);
}

// Big-endian bytes whose unsigned order is the numeric order of doubles
// (NaN first, as the database orders it).
void appendOrdered(QByteArray& out, double value) {
    quint64 bits = std::isnan(value) ? 0 : std::bit_cast<quint64>(value == 0 ? 0.0 : value);
    if (!std::isnan(value)) bits = (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
    char bytes[8];
    qToBigEndian(bits, bytes);
    out.append(bytes, 8);
}

// Bytes with 0x00 escaped and a terminator, so a shorter text sorts first.
void appendEscaped(QByteArray& out, const QByteArray& bytes) {
    for (char c : bytes) {
        out.append(c);
        if (c == kEnd) out.append('\xff');
    }
    out.append(kEnd).append('\x01');
}

QCborValue toCbor(const QVariant& value, const QString& fieldPath);

QCborMap toCborMap(const QVariantMap& map, const QString& prefix) {
    QCborMap result;
    for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
        const QString path = prefix.isEmpty() ? entry.key() : prefix + '.' + entry.key();
        result.insert(entry.key(), toCbor(*entry, path));
    }
    return result;
}

QCborValue toCbor(const QVariant& raw, const QString& fieldPath) {
    const QVariant value = ValueCodec::normalize(raw, fieldPath);
    switch (value.typeId()) {
        case QMetaType::Nullptr:
            return QCborValue(nullptr);
        case QMetaType::Bool:
            return QCborValue(value.toBool());
        case QMetaType::LongLong:
            return QCborValue(value.toLongLong());
        case QMetaType::Double:
            return QCborValue(value.toDouble());
        case QMetaType::QString:
            return QCborValue(value.toString());
        case QMetaType::QByteArray:
            return QCborValue(value.toByteArray());
        case QMetaType::QVariantList: {
            QCborArray array;
            const QVariantList list = value.toList();
            for (qsizetype i = 0; i < list.size(); ++i) array.append(toCbor(list[i], fieldPath));
            return array;
        }
        case QMetaType::QVariantMap:
            return toCborMap(value.toMap(), fieldPath);
        default:
            break;
    }
    if (value.metaType() == QMetaType::fromType<engine::Timestamp>())
        return QCborValue(kTimestampTag, value.value<engine::Timestamp>().microsecondsSinceEpoch());
    const auto point = value.value<engine::GeoPoint>();
    return QCborValue(kGeoPointTag, QCborArray{point.latitude, point.longitude});
}

QVariant fromCbor(const QCborValue& value) {
    switch (value.type()) {
        case QCborValue::Null:
        case QCborValue::Undefined:
            return QVariant::fromValue(nullptr);
        case QCborValue::False:
            return false;
        case QCborValue::True:
            return true;
        case QCborValue::Integer:
            return QVariant(static_cast<qlonglong>(value.toInteger()));
        case QCborValue::Double:
            return value.toDouble();
        case QCborValue::String:
            return value.toString();
        case QCborValue::ByteArray:
            return value.toByteArray();
        case QCborValue::Array: {
            QVariantList list;
            for (const QCborValue& element : value.toArray()) list << fromCbor(element);
            return list;
        }
        case QCborValue::Map: {
            QVariantMap map;
            const QCborMap cbor = value.toMap();
            for (auto entry = cbor.constBegin(); entry != cbor.constEnd(); ++entry)
                map.insert(entry.key().toString(), fromCbor(entry.value()));
            return map;
        }
        case QCborValue::Tag:
            if (value.tag() == kTimestampTag)
                return QVariant::fromValue(
                    engine::Timestamp::fromMicrosecondsSinceEpoch(value.taggedValue().toInteger()));
            if (value.tag() == kGeoPointTag) {
                const QCborArray pair = value.taggedValue().toArray();
                return QVariant::fromValue(engine::GeoPoint{pair.at(0).toDouble(), pair.at(1).toDouble()});
            }
            break;
        default:
            break;
    }
    throw DatabaseError(ErrorCode::Internal, QStringLiteral("A stored value cannot be read"));
}

void appendKey(QByteArray& out, const QVariant& raw) {
    const QVariant value = ValueCodec::normalize(raw, QString());
    switch (value.typeId()) {
        case QMetaType::Nullptr:
            out.append(kNull);
            return;
        case QMetaType::Bool:
            out.append(kBoolean).append(value.toBool() ? '\x01' : '\x00');
            return;
        case QMetaType::LongLong: {
            // Integers and doubles compare by value: the double first, then
            // what a large integer has beyond the double's precision.
            const qlonglong integer = value.toLongLong();
            const double approx = static_cast<double>(integer);
            out.append(kNumber);
            appendOrdered(out, approx);
            const qlonglong rest = std::abs(approx) < 9.2e18 ? integer - static_cast<qlonglong>(approx) : 0;
            appendOrdered(out, rest);
            return;
        }
        case QMetaType::Double:
            out.append(kNumber);
            appendOrdered(out, value.toDouble());
            appendOrdered(out, qint64(0));
            return;
        case QMetaType::QString:
            out.append(kString);
            appendEscaped(out, value.toString().toUtf8());
            return;
        case QMetaType::QByteArray:
            out.append(kBytes);
            appendEscaped(out, value.toByteArray());
            return;
        case QMetaType::QVariantList:
            out.append(kArray);
            for (const QVariant& element : value.toList()) appendKey(out, element);
            out.append(kEnd);
            return;
        case QMetaType::QVariantMap: {
            out.append(kMap);
            const QVariantMap map = value.toMap();  // keys come sorted
            for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
                appendEscaped(out, entry.key().toUtf8());
                appendKey(out, *entry);
            }
            out.append(kEnd);
            return;
        }
        default:
            break;
    }
    if (value.metaType() == QMetaType::fromType<engine::Timestamp>()) {
        out.append(kTimestamp);
        appendOrdered(out, value.value<engine::Timestamp>().microsecondsSinceEpoch());
        return;
    }
    const auto point = value.value<engine::GeoPoint>();
    out.append(kGeoPoint);
    appendOrdered(out, point.latitude);
    appendOrdered(out, point.longitude);
}

char rankOf(const QVariant& raw) {
    QByteArray key;
    appendKey(key, raw);
    return key.front();
}

}  // namespace

bool ValueCodec::isNull(const QVariant& value) {
    return engine::db::isNullValue(value);
}

QVariant ValueCodec::normalize(const QVariant& value, const QString& fieldPath) {
    return engine::db::normalizeValue(value, fieldPath);
}

QByteArray ValueCodec::encodeDocument(const QVariantMap& data) {
    return toCborMap(data, QString()).toCborValue().toCbor();
}

QVariantMap ValueCodec::decodeDocument(const QByteArray& stored) {
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(stored, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        throw DatabaseError(ErrorCode::Internal, QStringLiteral("A stored document cannot be read"));
    return fromCbor(value).toMap();
}

bool ValueCodec::identical(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    return toCbor(a, QString()).toCbor() == toCbor(b, QString()).toCbor();
}

QByteArray ValueCodec::sortKey(const QVariant& value) {
    QByteArray key;
    appendKey(key, value);
    return key;
}

QByteArray ValueCodec::typeLowerBound(const QVariant& value) {
    return QByteArray(1, rankOf(value));
}

QByteArray ValueCodec::typeUpperBound(const QVariant& value) {
    return QByteArray(1, static_cast<char>(rankOf(value) + 1));
}

}  // namespace backend
