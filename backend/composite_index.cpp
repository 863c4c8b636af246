#include "backend/composite_index.h"

#include <QtEndian>

namespace backend {
namespace {

// The key a document holds for a field, if it holds the field. Each field
// path has one key: maps are entered by their leaves.
const QByteArray* compositeKeyOf(const std::set<std::pair<QString, QByteArray>>& fields,
                                 const QString& field) {
    const auto found = fields.lower_bound({field, QByteArray()});
    return found != fields.end() && found->first == field ? &found->second : nullptr;
}

}  // namespace

void appendEqualityKey(QByteArray& equals, const QByteArray& key) {
    // Each key goes with its length, so joined keys never run into each
    // other: (a, bc) and (ab, c) stay apart. Only equality is asked of them.
    char length[4];
    qToBigEndian(quint32(key.size()), length);
    equals.append(length, 4).append(key);
}

QString CompositeIndex::definition() const {
    return collectionGroup + '|' + equalities.join(',') + '|' + orderField;
}

bool CompositeIndex::appliesTo(const QString& collection) const {
    const QStringList pattern = collectionGroup.split('/');
    const QStringList segments = collection.split('/');
    if (pattern.size() != segments.size()) return false;
    for (qsizetype i = 0; i < pattern.size(); ++i)
        if (pattern[i] != QLatin1String("*") && pattern[i] != segments[i]) return false;
    return true;
}

std::optional<CompositeEntry> CompositeIndex::entryOf(
    const std::set<std::pair<QString, QByteArray>>& fields) const {
    const QByteArray* order = compositeKeyOf(fields, orderField);
    if (!order) return std::nullopt;
    CompositeEntry entry{{}, *order};
    for (const QString& field : equalities) {
        const QByteArray* key = compositeKeyOf(fields, field);
        if (!key) return std::nullopt;
        appendEqualityKey(entry.equals, *key);
    }
    return entry;
}

}  // namespace backend
