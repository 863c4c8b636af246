#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "engine/database/query.h"

// Checks the client makes before anything is sent, so a bad call fails with
// DatabaseError(invalid-argument) and writes nothing.
namespace ValueChecks {

// The data of a set or a merge: every value of a supported type or a field marker.
void checkDocumentData(const QVariantMap& data);
// The fields of an update: keys are field paths.
void checkUpdateFields(const QVariantMap& fields);
// The filter with its value in normal form (an "in" list as a list of 1 to 30 values).
engine::db::Filter checkedFilter(const QString& field, engine::db::FilterOp op, const QVariant& value);
// A field path, or the document id field.
void checkOrderField(const QString& field);
QVariantList checkedCursorValues(const QVariantList& values);

}  // namespace ValueChecks
