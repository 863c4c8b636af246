#pragma once

#include <QString>
#include <QVariant>

namespace engine::db {

// The value types a document holds: null, boolean, 64-bit integer, double,
// text, bytes, Timestamp, GeoPoint, lists and maps of them.

// A supported value in its normal form (integers as qlonglong, floats as
// double, invalid and null as null); throws DatabaseError(invalid-argument)
// for an unsupported one, naming the field path where it was found.
QVariant normalizeValue(const QVariant& value, const QString& fieldPath);
bool isNullValue(const QVariant& value);

}  // namespace engine::db
