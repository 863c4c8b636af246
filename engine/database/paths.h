#pragma once

#include <QString>
#include <QStringList>

namespace engine::db {

// Path rules shared by the database and its clients, so a bad path is refused
// before it is sent as well as where it is stored. Each throws
// DatabaseError(invalid-argument) naming what was wrong.

// Collections and documents alternate: "stores/s1", "stores/s1/products/p1".
// Gives the path's segments.
QStringList documentPathSegments(const QString& path);
void validateCollectionPath(const QString& path);
// Segments of [A-Za-z0-9_] joined by ".".
QStringList splitFieldPath(const QString& fieldPath);

}  // namespace engine::db
