/*
 * Turns a stored value into bytes and hashes them with FNV-1a. append() walks maps and lists
 * recursively into one buffer, which ofValue() passes to the 64-bit hash. Any change to the byte
 * form changes the hashes, including those already kept somewhere.
 */
#include "utils/stable_hash.h"

#include <QVariantList>
#include <QVariantMap>

#include "engine/values/field_value.h"
#include "engine/values/geo_point.h"
#include "engine/values/timestamp.h"

namespace {

// A byte form of a stored value in which different kinds never collide:
// each value starts with its kind's name and is closed by a separator.
void append(QByteArray& out, const QVariant& value) {
    // The type name keeps the number 1 ("int:1") apart from the text "1" ("QString:1").
    out += value.metaType().name();
    out += ':';
    switch (value.typeId()) {
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            // QMap iterates in key order, so the order in which entries were inserted has no
            // effect on the hash.
            for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
                out += entry.key().toUtf8() + '=';
                append(out, *entry);
            }
            break;
        }
        case QMetaType::QVariantList:
            for (const QVariant& item : value.toList()) append(out, item);
            break;
        case QMetaType::Double:
            // Seventeen significant digits tell any two different finite doubles apart.
            out += QByteArray::number(value.toDouble(), 'g', 17);
            break;
        default:
            // The engine's types have no type id known at compile time, so they cannot be case
            // labels above.
            if (value.metaType() == QMetaType::fromType<engine::Timestamp>())
                out += QByteArray::number(value.value<engine::Timestamp>().microsecondsSinceEpoch());
            else if (value.metaType() == QMetaType::fromType<engine::GeoPoint>())
                out += QByteArray::number(value.value<engine::GeoPoint>().latitude, 'g', 17) + ',' +
                       QByteArray::number(value.value<engine::GeoPoint>().longitude, 'g', 17);
            else if (value.metaType() == QMetaType::fromType<engine::FieldValue>())
                out += QByteArray::number(int(value.value<engine::FieldValue>().kind()));
            else
                out += value.toString().toUtf8();
    }
    // Containers are closed too: the list [1, 2] ends with two separators, one for the 2 and one
    // for the list.
    out += '\x1f';
}

}  // namespace

quint32 StableHash::fnv1a32(QByteArrayView bytes) {
    quint32 hash = 2166136261u;
    for (const char byte : bytes) {
        // Where char is signed, a byte such as 0xE9 would otherwise be widened with its sign and
        // change the upper bits as well.
        hash ^= static_cast<quint8>(byte);
        // Unsigned overflow wraps, which the algorithm relies on. Empty input skips the loop and
        // gives the start value.
        hash *= 16777619u;
    }
    return hash;
}

quint64 StableHash::fnv1a64(QByteArrayView bytes) {
    quint64 hash = 14695981039346656037ull;
    for (const char byte : bytes) {
        hash ^= static_cast<quint8>(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

quint64 StableHash::ofValue(const QVariant& value) {
    QByteArray bytes;
    append(bytes, value);
    return fnv1a64(bytes);
}
