#pragma once

#include <QString>
#include <QStringList>

#include "engine/database/paths.h"

namespace backend {

// Collections and documents alternate: "stores/s1", "stores/s1/products/p1".
struct DocumentPath {
    QString collection;  // "stores/s1/products"
    QString id;          // "p1"

    QString full() const { return collection + '/' + id; }

    // Throws DatabaseError(invalid-argument) for anything that is not a document path.
    static DocumentPath parse(const QString& path);
};

// Throws DatabaseError(invalid-argument) unless the text is a collection path.
void validateCollectionPath(const QString& path);
// Segments of [A-Za-z0-9_] joined by "."; throws DatabaseError(invalid-argument) otherwise.
QStringList splitFieldPath(const QString& fieldPath);
// One path segment alone: a map key the rules use as an id must be one.
using engine::db::isDocumentId;
// 20 characters of [A-Za-z0-9] from a cryptographic source.
QString newDocumentId();

}  // namespace backend
