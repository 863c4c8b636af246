/*
 * Turns document values into CBOR for storage and back, and into sort keys whose plain byte order
 * is the order of queries. Writing normalizes each value and builds a QCborValue tree, while
 * reading recurses through readValue() over one shared stream reader. A sort key is a type rank
 * byte followed by a payload, and the type bounds are made from that first byte alone. identical()
 * compares the CBOR bytes instead of the sort keys, because 1 and 1.0 share a sort key but are
 * stored differently.
 */
#include "backend/value_codec.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/database/database_error.h"
#include "engine/database/values.h"
#include "engine/values/geo_point.h"
#include "engine/values/timestamp.h"

namespace backend {
namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

// Tags of our own for the two types CBOR has no form for.
constexpr QCborTag kTimestampTag = QCborTag(ValueCodec::kTimestampTag);
// Both tags are part of the stored bytes. Changing one would make documents that hold such values
// unreadable, as readValue() throws on a tag it does not know.
constexpr QCborTag kGeoPointTag = QCborTag(0x54564b02);

// The numeric order is the order of the types in queries. The ranks are consecutive because
// typeUpperBound() adds one to a rank, and all lie above kEnd, so the end of an array sorts before
// a further element.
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
    // Flipping the sign bit moves the negatives below the rest: -1 becomes 0x7fff...ff and 0
    // becomes 0x8000...00.
    const quint64 bits = static_cast<quint64>(value) ^ (quint64(1) << 63);
    char bytes[8];
    qToBigEndian(bits, bytes);
    out.append(bytes, 8);
}

// Big-endian bytes whose unsigned order is the numeric order of doubles
// (NaN first, as the database orders it).
void appendOrdered(QByteArray& out, double value) {
    // Negative zero is folded into 0.0, so the two get one key. NaN becomes all zero bits, which
    // is below even negative infinity.
    quint64 bits = std::isnan(value) ? 0 : std::bit_cast<quint64>(value == 0 ? 0.0 : value);
    // Among negatives a larger magnitude must sort lower, so all their bits are inverted; the
    // others only get the top bit set. Thus -1.0 starts with 0x400f and 1.0 with 0xbff0.
    if (!std::isnan(value)) bits = (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
    char bytes[8];
    qToBigEndian(bits, bytes);
    out.append(bytes, 8);
}

// Bytes with 0x00 escaped and a terminator, so a shorter text sorts first.
void appendEscaped(QByteArray& out, const QByteArray& bytes) {
    // A zero byte inside the data becomes 00 ff and the end is 00 01, so the end always sorts
    // first. "a" gives 61 00 01, which is below 61 00 ff 00 01 for "a" with a zero byte after it,
    // and below 61 62 00 01 for "ab".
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
        // The path is not stored; it goes to normalize() so that an error can name the nested
        // field.
        const QString path = prefix.isEmpty() ? entry.key() : prefix + '.' + entry.key();
        result.insert(entry.key(), toCbor(*entry, path));
    }
    return result;
}

QCborValue toCbor(const QVariant& raw, const QString& fieldPath) {
    // After this the switch needs one case per normal form: every integer width arrives as
    // LongLong and an invalid value as null.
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
            // Elements are given the path of the list itself, so an error inside an array names
            // the array's field without an index.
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
    // Relies on normalize() having thrown for unsupported types: what is left here can only be a
    // geo point.
    const auto point = value.value<engine::GeoPoint>();
    return QCborValue(kGeoPointTag, QCborArray{point.latitude, point.longitude});
}

[[noreturn]] void unreadable() {
    throw DatabaseError(ErrorCode::Internal, QStringLiteral("A stored document cannot be read"));
}

// Documents are read straight from their bytes into values, without the
// intermediate tree of QCborValue: reading is what live queries and the
// statistics do most, thousands of documents at a time.
QString readText(QCborStreamReader& reader) {
    // A CBOR string may come in several chunks. The call that reports the end of the string also
    // moves the reader to the next item, so no next() follows here or in readBytes().
    QString text;
    auto chunk = reader.readString();
    while (chunk.status == QCborStreamReader::Ok) {
        text += chunk.data;
        chunk = reader.readString();
    }
    if (chunk.status == QCborStreamReader::Error) unreadable();
    return text;
}

QByteArray readBytes(QCborStreamReader& reader) {
    QByteArray bytes;
    auto chunk = reader.readByteArray();
    while (chunk.status == QCborStreamReader::Ok) {
        bytes += chunk.data;
        chunk = reader.readByteArray();
    }
    if (chunk.status == QCborStreamReader::Error) unreadable();
    return bytes;
}

// A number in any of CBOR's forms, as a double.
double readReal(QCborStreamReader& reader) {
    double value = 0;
    if (reader.isInteger())
        value = static_cast<double>(reader.toInteger());
    else if (reader.isDouble())
        value = reader.toDouble();
    else if (reader.isFloat())
        value = reader.toFloat();
    else if (reader.isFloat16())
        value = reader.toFloat16();
    else
        unreadable();
    reader.next();
    return value;
}

QVariant readValue(QCborStreamReader& reader) {
    switch (reader.type()) {
        case QCborStreamReader::UnsignedInteger: {
            // Only 64-bit signed integers are stored; anything wider reads as a real.
            const quint64 magnitude = reader.toUnsignedInteger();
            reader.next();
            if (magnitude > quint64(std::numeric_limits<qint64>::max()))
                return static_cast<double>(magnitude);
            return QVariant(static_cast<qlonglong>(magnitude));
        }
        case QCborStreamReader::NegativeInteger: {
            // CBOR holds -1 - n; n = 2^63 - 1 is the smallest qint64.
            const quint64 n = quint64(reader.toNegativeInteger()) - 1;
            reader.next();
            if (n > quint64(std::numeric_limits<qint64>::max())) return -1.0 - static_cast<double>(n);
            // For -5 the reader gives the magnitude 5, so n is 4 and the result -1 - 4.
            // Subtracting from -1 reaches the smallest qint64 without overflow.
            return QVariant(static_cast<qlonglong>(-1 - static_cast<qint64>(n)));
        }
        case QCborStreamReader::Float16:
        case QCborStreamReader::Float:
        case QCborStreamReader::Double:
            return readReal(reader);
        case QCborStreamReader::String:
            return readText(reader);
        case QCborStreamReader::ByteArray:
            return readBytes(reader);
        case QCborStreamReader::SimpleType: {
            const QCborSimpleType simple = reader.toSimpleType();
            reader.next();
            if (simple == QCborSimpleType::False) return false;
            if (simple == QCborSimpleType::True) return true;
            if (simple == QCborSimpleType::Null || simple == QCborSimpleType::Undefined)
                return QVariant::fromValue(nullptr);
            unreadable();
        }
        case QCborStreamReader::Array: {
            QVariantList list;
            if (reader.isLengthKnown()) list.reserve(static_cast<qsizetype>(reader.length()));
            reader.enterContainer();
            while (reader.lastError() == QCborError::NoError && reader.hasNext()) list << readValue(reader);
            // The loop also ends on a decoding error, so the error is checked again: a truncated
            // array throws instead of passing for a shorter one.
            if (reader.lastError() != QCborError::NoError || !reader.leaveContainer()) unreadable();
            return list;
        }
        case QCborStreamReader::Map: {
            QVariantMap map;
            reader.enterContainer();
            while (reader.lastError() == QCborError::NoError && reader.hasNext()) {
                if (!reader.isString()) unreadable();
                // The key is read in a statement of its own because both reads advance the same
                // reader and the order in which arguments are evaluated is not fixed. If a key
                // occurs twice, the later value replaces the earlier.
                QString key = readText(reader);
                map.insert(std::move(key), readValue(reader));
            }
            if (reader.lastError() != QCborError::NoError || !reader.leaveContainer()) unreadable();
            return map;
        }
        case QCborStreamReader::Tag: {
            const QCborTag tag = reader.toTag();
            // Steps from the tag to the item it marks, which is read below.
            reader.next();
            if (tag == kTimestampTag) {
                if (!reader.isInteger()) unreadable();
                const qint64 microseconds = reader.toInteger();
                reader.next();
                return QVariant::fromValue(engine::Timestamp::fromMicrosecondsSinceEpoch(microseconds));
            }
            if (tag == kGeoPointTag && reader.isArray()) {
                reader.enterContainer();
                // Exactly two coordinates are accepted: the checks before each read reject a
                // shorter array, and the one after them a longer array.
                if (!reader.hasNext()) unreadable();
                const double latitude = readReal(reader);
                if (!reader.hasNext()) unreadable();
                const double longitude = readReal(reader);
                if (reader.hasNext() || !reader.leaveContainer()) unreadable();
                return QVariant::fromValue(engine::GeoPoint{latitude, longitude});
            }
            unreadable();
        }
        default:
            unreadable();
    }
}

// Nested values are appended to the same buffer with their own rank bytes, so elements of
// different types inside an array or map also compare by type first.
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
            // For 2^53 + 1 the double is 2^53 and the rest 1, so it sorts just after 2^53, whose
            // rest is 0. The rest can be negative: 2^53 + 3 rounds up to 2^53 + 4 and leaves -1.
            const double approx = static_cast<double>(integer);
            out.append(kNumber);
            appendOrdered(out, approx);
            // Near the limits the cast back could overflow, as the largest qint64 rounds up to
            // 2^63. There the rest is 0 and the double alone decides.
            const qlonglong rest = std::abs(approx) < 9.2e18 ? integer - static_cast<qlonglong>(approx) : 0;
            appendOrdered(out, rest);
            return;
        }
        case QMetaType::Double:
            out.append(kNumber);
            appendOrdered(out, value.toDouble());
            // The zero rest gives a double the same layout as an integer, so 1.0 and 1 have the
            // same 17 bytes.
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
            // The end byte is below every rank, so [1] sorts before [1, 2].
            out.append(kEnd);
            return;
        case QMetaType::QVariantMap: {
            out.append(kMap);
            const QVariantMap map = value.toMap();  // keys come sorted
            for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
                // Each key is followed at once by its value, so maps compare by first key, then
                // its value, then the next key.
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

// Builds the whole key to take its first byte, so the bounds cannot disagree with sortKey(). The
// key is never empty, since each branch of appendKey() begins with a rank.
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
    QCborStreamReader reader(stored);
    if (!reader.isMap()) unreadable();
    QVariant document = readValue(reader);
    if (reader.lastError() != QCborError::NoError) unreadable();
    return document.toMap();
}

bool ValueCodec::identical(const QVariant& a, const QVariant& b) {
    // Checked before encoding, because normalizing turns an invalid value into null and an absent
    // value would then equal a stored null.
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    return toCbor(a, QString()).toCbor() == toCbor(b, QString()).toCbor();
}

QByteArray ValueCodec::sortKey(const QVariant& value) {
    QByteArray key;
    appendKey(key, value);
    return key;
}

QByteArray ValueCodec::typeLowerBound(const QVariant& value) {
    // The bare rank is a prefix of every key of its type and sorts no later than any of them. For
    // null it is the key itself, so a range must include this bound.
    return QByteArray(1, rankOf(value));
}

QByteArray ValueCodec::typeUpperBound(const QVariant& value) {
    // For a number, 0x03, this is 0x04: above every number key and below every timestamp key. For
    // a map it is 0x0a, which no type uses.
    return QByteArray(1, static_cast<char>(rankOf(value) + 1));
}

}  // namespace backend
