#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <utility>

namespace backend {

// Adds one equality value's sort key to the joined keys of an entry.
void appendEqualityKey(QByteArray& equals, const QByteArray& key);

// One entry of a composite index: the document's equality values and its
// order value, as sort keys.
struct CompositeEntry {
    QByteArray equals;  // the equality fields' keys, joined by appendEqualityKey
    QByteArray value;   // the order field's key

    bool operator==(const CompositeEntry&) const = default;
};

// The documents of a group of collections ordered by one field within each
// combination of some fields' values, so that a query filtering those fields
// by equality and ordered by that field reads only the entries it returns.
struct CompositeIndex {
    QString collectionGroup;  // "stores/*/requests": "*" stands for any one id
    QStringList equalities;   // field paths, in the order their keys are joined
    QString orderField;       // a field path

    // The text that names the index in a store file.
    QString definition() const;
    bool appliesTo(const QString& collection) const;

    // The document's entry, given its (field path, sort key) pairs; none when
    // it lacks one of the fields, as such a document matches no query the
    // index serves.
    std::optional<CompositeEntry> entryOf(const std::set<std::pair<QString, QByteArray>>& fields) const;
};

}  // namespace backend
