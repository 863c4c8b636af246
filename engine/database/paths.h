#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace engine::db {

// Path rules shared by the database and its clients, so a bad path is refused
// before it is sent as well as where it is stored. Each throws
// DatabaseError(invalid-argument) naming what was wrong.

// Collections and documents alternate: "stores/s1", "stores/s1/products/p1".
// Gives the path's segments.
QStringList documentPathSegments(const QString& path);
void validateCollectionPath(const QString& path);
// True when the text can stand alone as one document id: one path segment,
// so a map key used as an id can never name a document elsewhere.
bool isDocumentId(const QString& id);
// Segments of [A-Za-z0-9_] joined by ".".
QStringList splitFieldPath(const QString& fieldPath);
// The value at a field path of a document's data ("price.value"), if it is there.
std::optional<QVariant> valueAtFieldPath(const QVariantMap& data, const QString& fieldPath);

}  // namespace engine::db
