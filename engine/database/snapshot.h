#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace engine::db {

struct DocumentSnapshot {
    QString path;                     // "stores/s1/products/p1"
    QString id;                       // "p1"
    std::optional<QVariantMap> data;  // nothing when the document does not exist

    bool exists() const { return data.has_value(); }
    bool operator==(const DocumentSnapshot&) const = default;
};

enum class ChangeType { Added, Modified, Removed };

struct DocumentChange {
    ChangeType type = ChangeType::Added;
    DocumentSnapshot document;
    int oldIndex = -1;  // -1 for an added document
    int newIndex = -1;  // -1 for a removed document
};

struct QuerySnapshot {
    QList<DocumentSnapshot> documents;
    QList<DocumentChange> changes;  // against the listener's previous snapshot
};

}  // namespace engine::db
