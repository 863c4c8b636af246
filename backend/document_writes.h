#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <set>
#include <utility>

#include "engine/values/timestamp.h"

namespace backend {

// The document a write leaves behind, with the write's markers (server time,
// increments, field deletes) resolved against what was stored. Throws
// DatabaseError(invalid-argument) for what the write cannot express.
QVariantMap applySet(const QVariantMap& data, engine::Timestamp now);
QVariantMap applyMerge(const QVariantMap& stored, const QVariantMap& data, engine::Timestamp now);
// Keys of `fields` are field paths ("address.city").
QVariantMap applyUpdate(const QVariantMap& stored, const QVariantMap& fields, engine::Timestamp now);

// The index entries of a document: (field path, sort key) for every value
// that is not a map, and for every array element.
struct IndexEntries {
    std::set<std::pair<QString, QByteArray>> fields;
    std::set<std::pair<QString, QByteArray>> arrayElements;
};
IndexEntries indexEntries(const QVariantMap& data);

}  // namespace backend
