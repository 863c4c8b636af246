/*
 * Computes the document that a set, merge or update leaves behind, and the index entries of a
 * document, without touching the store. The three kinds of write differ in what they keep and in
 * what a marker is resolved against: a set starts from nothing, a merge walks the stored maps
 * beside the new ones, and an update follows field paths into a copy of the stored document. Plain
 * values end up in ValueCodec::normalize() in all three, so that stored values have one form.
 */
#include "backend/document_writes.h"

#include <limits>

#include "backend/document_path.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"
#include "engine/values/field_value.h"

namespace backend {
namespace {

using engine::FieldValue;
using engine::db::DatabaseError;
using engine::db::ErrorCode;

bool isMarker(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<FieldValue>();
}

bool isDeleteMarker(const QVariant& value) {
    return isMarker(value) && value.value<FieldValue>().kind() == FieldValue::Kind::Delete;
}

// The stored number plus the step; a stored value that is no number counts
// as 0. Integers stay integers (saturating) unless either side is a real.
QVariant incremented(const QVariant& stored, const QVariant& step) {
    // A missing field arrives as an invalid QVariant and so also starts from 0. Stored 5 plus 1.5
    // gives 6.5; a stored text "5" plus 2 gives 2.
    const bool storedIsNumber =
        stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Double;
    const QVariant base = storedIsNumber ? stored : QVariant(qlonglong(0));
    if (base.typeId() == QMetaType::LongLong && step.typeId() == QMetaType::LongLong) {
        qlonglong sum = 0;
        // The sum can only overflow in the direction of the step, so the step's sign picks the end
        // of the range: the largest integer plus 1 stays the largest integer.
        if (__builtin_add_overflow(base.toLongLong(), step.toLongLong(), &sum))
            sum = step.toLongLong() > 0 ? std::numeric_limits<qlonglong>::max()
                                        : std::numeric_limits<qlonglong>::min();
        return sum;
    }
    return base.toDouble() + step.toDouble();
}

// The value a marker stands for, given what the field held before. A field
// delete is only known where the write can remove a field.
QVariant resolveMarker(const FieldValue& marker, const QVariant& stored, engine::Timestamp now,
                       const QString& path) {
    switch (marker.kind()) {
        case FieldValue::Kind::ServerTimestamp:
            return QVariant::fromValue(now);
        case FieldValue::Kind::Increment:
            // The operand is normalized first because incremented() recognizes integers by the
            // LongLong type alone.
            return incremented(stored, ValueCodec::normalize(marker.operand(), path));
        case FieldValue::Kind::Delete:
            break;
    }
    throw DatabaseError(
        ErrorCode::InvalidArgument,
        QStringLiteral("A field delete can only be merged or updated (field \"%1\")").arg(path));
}

// Replaces markers inside a value that is written as a whole.
QVariant resolveAll(const QVariant& value, engine::Timestamp now, const QString& path) {
    // A value written as a whole has no earlier content, so an increment by 3 gives 3 whatever was
    // stored, and a field delete throws.
    if (isMarker(value)) return resolveMarker(value.value<FieldValue>(), QVariant(), now, path);
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        // The dotted path built on the way down names the field in errors; the keys themselves are
        // not split.
        for (auto entry = map.begin(); entry != map.end(); ++entry)
            *entry = resolveAll(*entry, now, path.isEmpty() ? entry.key() : path + '.' + entry.key());
        return map;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant& element : list) {
            if (isMarker(element))
                throw DatabaseError(
                    ErrorCode::InvalidArgument,
                    QStringLiteral("A field marker cannot stand inside a list (field \"%1\")").arg(path));
            element = resolveAll(element, now, path);
        }
        return list;
    }
    return ValueCodec::normalize(value, path);
}

// Merges `data` into a copy of the stored map, key by key; keys that `data` does not name stay as
// they are. `prefix` only serves to name the field in full.
QVariantMap mergeInto(QVariantMap stored, const QVariantMap& data, engine::Timestamp now,
                      const QString& prefix) {
    for (auto entry = data.constBegin(); entry != data.constEnd(); ++entry) {
        const QString path = prefix.isEmpty() ? entry.key() : prefix + '.' + entry.key();
        const QVariant before = stored.value(entry.key());
        // Two maps are merged, so an empty map changes nothing in a stored one. A map over
        // anything else replaces it, but still goes through mergeInto() with an empty start: a
        // field delete inside it then removes nothing, where resolveAll() would throw.
        if (entry->typeId() == QMetaType::QVariantMap && before.typeId() == QMetaType::QVariantMap)
            stored.insert(entry.key(), mergeInto(before.toMap(), entry->toMap(), now, path));
        else if (entry->typeId() == QMetaType::QVariantMap)
            stored.insert(entry.key(), mergeInto(QVariantMap(), entry->toMap(), now, path));
        else if (isDeleteMarker(*entry))
            stored.remove(entry.key());
        else if (isMarker(*entry))
            stored.insert(entry.key(), resolveMarker(entry->value<FieldValue>(), before, now, path));
        else
            stored.insert(entry.key(), resolveAll(*entry, now, path));
    }
    return stored;
}

// Writes the value at the path, making the maps on the way; a marker is
// resolved against what the path held, and a field delete removes it.
void writeAtPath(QVariantMap& map, const QStringList& path, qsizetype at, const QVariant& value,
                 engine::Timestamp now, const QString& fieldPath) {
    const QString& key = path[at];
    if (at + 1 == path.size()) {
        // The path decides what an increment adds to: "stats.n" with an increment adds to the
        // stored number, while "stats" with a map holding the increment replaces the map and
        // counts from 0.
        if (isDeleteMarker(value))
            map.remove(key);
        else if (isMarker(value))
            map.insert(key, resolveMarker(value.value<FieldValue>(), map.value(key), now, fieldPath));
        else
            map.insert(key, resolveAll(value, now, fieldPath));
        return;
    }
    const QVariant child = map.value(key);
    // Without this return, deleting "a.b" would create an empty map at "a", or replace a number
    // held there by one.
    if (child.typeId() != QMetaType::QVariantMap && isDeleteMarker(value)) return;  // nothing there to delete
    // A value that is no map gives way to one: writing "a.b" over a number at "a" leaves {"b": …}.
    QVariantMap childMap = child.typeId() == QMetaType::QVariantMap ? child.toMap() : QVariantMap();
    writeAtPath(childMap, path, at + 1, value, now, fieldPath);
    // toMap() gave a separate map, so the change must be put back at every level. A map whose last
    // field was deleted stays as an empty map.
    map.insert(key, childMap);
}

// Walks the maps down to their values. {"address": {"city": "Oran"}, "tags": ["a", "b"]} gives the
// fields "address.city" and "tags" and two array elements under "tags". An empty map gives no
// entry.
void collect(IndexEntries& entries, const QVariant& value, const QString& path) {
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry)
            collect(entries, *entry, path.isEmpty() ? entry.key() : path + '.' + entry.key());
        return;
    }
    entries.fields.emplace(path, ValueCodec::sortKey(value));
    // A list is entered both whole and by element. Maps inside it are not walked but keyed whole,
    // and equal elements share one entry because the entries are sets.
    if (value.typeId() == QMetaType::QVariantList)
        for (const QVariant& element : value.toList())
            entries.arrayElements.emplace(path, ValueCodec::sortKey(element));
}

}  // namespace

QVariantMap applySet(const QVariantMap& data, engine::Timestamp now) {
    return resolveAll(data, now, QString()).toMap();
}

QVariantMap applyMerge(const QVariantMap& stored, const QVariantMap& data, engine::Timestamp now) {
    return mergeInto(stored, data, now, QString());
}

QVariantMap applyUpdate(const QVariantMap& stored, const QVariantMap& fields, engine::Timestamp now) {
    QVariantMap result = stored;
    // Fields are applied in key order to the same result, so "a" is written before "a.b", which
    // then lands inside the new value.
    for (auto entry = fields.constBegin(); entry != fields.constEnd(); ++entry)
        writeAtPath(result, splitFieldPath(entry.key()), 0, *entry, now, entry.key());
    return result;
}

IndexEntries indexEntries(const QVariantMap& data) {
    IndexEntries entries;
    collect(entries, data, QString());
    return entries;
}

}  // namespace backend
