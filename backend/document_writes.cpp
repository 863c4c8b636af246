#include "backend/document_writes.h"

#include "backend/document_path.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"
#include "engine/values/field_value.h"

namespace backend {
namespace {

using engine::FieldValue;
using engine::db::DatabaseError;
using engine::db::ErrorCode;

bool isMarker(const QVariant& value) { return value.metaType() == QMetaType::fromType<FieldValue>(); }

// The value a marker stands for, given what the field held before.
QVariant resolveMarker(const FieldValue& marker, engine::Timestamp now) {
    switch (marker.kind()) {
        case FieldValue::Kind::ServerTimestamp: return QVariant::fromValue(now);
    }
    return {};
}

// Replaces markers inside a value that is written as a whole.
QVariant resolveAll(const QVariant& value, engine::Timestamp now, const QString& path) {
    if (isMarker(value)) return resolveMarker(value.value<FieldValue>(), now);
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        for (auto entry = map.begin(); entry != map.end(); ++entry)
            *entry = resolveAll(*entry, now, path.isEmpty() ? entry.key() : path + '.' + entry.key());
        return map;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant& element : list) {
            if (isMarker(element))
                throw DatabaseError(ErrorCode::InvalidArgument,
                                    QStringLiteral("A field marker cannot stand inside a list (field \"%1\")").arg(path));
            element = resolveAll(element, now, path);
        }
        return list;
    }
    return ValueCodec::normalize(value, path);
}

QVariantMap mergeInto(QVariantMap stored, const QVariantMap& data, engine::Timestamp now, const QString& prefix) {
    for (auto entry = data.constBegin(); entry != data.constEnd(); ++entry) {
        const QString path = prefix.isEmpty() ? entry.key() : prefix + '.' + entry.key();
        const QVariant before = stored.value(entry.key());
        if (entry->typeId() == QMetaType::QVariantMap && before.typeId() == QMetaType::QVariantMap)
            stored.insert(entry.key(), mergeInto(before.toMap(), entry->toMap(), now, path));
        else if (entry->typeId() == QMetaType::QVariantMap)
            stored.insert(entry.key(), mergeInto(QVariantMap(), entry->toMap(), now, path));
        else
            stored.insert(entry.key(), resolveAll(*entry, now, path));
    }
    return stored;
}

// Sets the value at the path, making the maps on the way.
void setAtPath(QVariantMap& map, const QStringList& path, qsizetype at, const QVariant& value) {
    const QString& key = path[at];
    if (at + 1 == path.size()) {
        map.insert(key, value);
        return;
    }
    QVariant child = map.value(key);
    QVariantMap childMap = child.typeId() == QMetaType::QVariantMap ? child.toMap() : QVariantMap();
    setAtPath(childMap, path, at + 1, value);
    map.insert(key, childMap);
}

void collect(IndexEntries& entries, const QVariant& value, const QString& path) {
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry)
            collect(entries, *entry, path.isEmpty() ? entry.key() : path + '.' + entry.key());
        return;
    }
    entries.fields.emplace(path, ValueCodec::sortKey(value));
    if (value.typeId() == QMetaType::QVariantList)
        for (const QVariant& element : value.toList()) entries.arrayElements.emplace(path, ValueCodec::sortKey(element));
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
    for (auto entry = fields.constBegin(); entry != fields.constEnd(); ++entry)
        setAtPath(result, splitFieldPath(entry.key()), 0, resolveAll(*entry, now, entry.key()));
    return result;
}

IndexEntries indexEntries(const QVariantMap& data) {
    IndexEntries entries;
    collect(entries, data, QString());
    return entries;
}

}  // namespace backend
