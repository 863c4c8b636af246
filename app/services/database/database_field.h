#pragma once

#include <QVariant>

#include "engine/values/field_value.h"

// Values written in place of a field that the database resolves when it
// applies the write.
namespace DatabaseField {

// The time the write is committed.
inline QVariant serverTimestamp() {
    return QVariant::fromValue(engine::FieldValue::serverTimestamp());
}
// The stored number plus the step; a missing field counts as 0.
inline QVariant increment(qlonglong step) {
    return QVariant::fromValue(engine::FieldValue::increment(step));
}
// An int step picks the integer form rather than being ambiguous.
inline QVariant increment(int step) {
    return increment(qlonglong(step));
}
inline QVariant increment(double step) {
    return QVariant::fromValue(engine::FieldValue::increment(step));
}
// Removes the field, in a merge or an update.
inline QVariant deleteField() {
    return QVariant::fromValue(engine::FieldValue::deleteField());
}

}  // namespace DatabaseField
