/*
 * Checks values, field paths, filters and cursors before they reach the plugin, and throws at the
 * first bad one. Field markers are accepted as values to write but refused as values to compare
 * with. The checks for writes only inspect their input, while those for filters and cursors return
 * the normal form for the query to hold.
 */
#include "services/database/value_checks.h"

#include "engine/database/database_error.h"
#include "engine/database/paths.h"
#include "engine/database/values.h"
#include "engine/values/field_value.h"

namespace ValueChecks {
namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;
using engine::db::FilterOp;

constexpr int kMaxInValues = 30;

[[noreturn]] void invalid(const QString& message) {
    throw DatabaseError(ErrorCode::InvalidArgument, message);
}

bool isMarker(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<engine::FieldValue>();
}

// Walks down through maps and lists, since an unsupported value can sit at any depth. The path
// grows with each map key, so "city" inside "address" is checked as "address.city"; list elements
// keep the path of their list.
void checkValue(const QVariant& value, const QString& fieldPath) {
    // A marker stands for a value the database works out later, so there is nothing to normalise.
    if (isMarker(value)) return;
    const QVariant normal = engine::db::normalizeValue(value, fieldPath);
    if (normal.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = normal.toMap();
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry)
            checkValue(*entry, fieldPath + '.' + entry.key());
    } else if (normal.typeId() == QMetaType::QVariantList) {
        for (const QVariant& element : normal.toList()) checkValue(element, fieldPath);
    }
}

// A value to compare with: no markers, and nothing unsupported inside lists and maps.
QVariant comparable(const QVariant& value, const QString& field) {
    if (isMarker(value))
        invalid(QStringLiteral("A field marker cannot be compared (field \"%1\")").arg(field));
    checkValue(value, field);
    return engine::db::normalizeValue(value, field);
}

QString documentId(const QVariant& value) {
    // No conversion is made: the number 5 is refused, the text "5" is accepted.
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        invalid(QStringLiteral("A document id must be a non-empty text"));
    return value.toString();
}

}  // namespace

void checkDocumentData(const QVariantMap& data) {
    for (auto entry = data.constBegin(); entry != data.constEnd(); ++entry) checkValue(*entry, entry.key());
}

void checkUpdateFields(const QVariantMap& fields) {
    for (auto entry = fields.constBegin(); entry != fields.constEnd(); ++entry) {
        // Split for the check alone. Unlike the keys of a set, these are paths, so each must split
        // without an error.
        engine::db::splitFieldPath(entry.key());
        checkValue(*entry, entry.key());
    }
}

engine::db::Filter checkedFilter(const QString& field, FilterOp op, const QVariant& value) {
    const bool onId = field == QLatin1String(engine::db::kDocumentIdField);
    // The document id field is a special name and not a path into the data, so it is not split.
    if (!onId) engine::db::splitFieldPath(field);
    if (op == FilterOp::In) {
        if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
            invalid(QStringLiteral("An \"in\" filter takes a list (field \"%1\")").arg(field));
        // A string list becomes a variant list here, so both forms pass through the same checks
        // below.
        const QVariantList values = value.toList();
        if (values.isEmpty() || values.size() > kMaxInValues)
            invalid(QStringLiteral("An \"in\" filter takes 1 to %1 values, not %2 (field \"%3\")")
                        .arg(kMaxInValues)
                        .arg(values.size())
                        .arg(field));
        QVariantList checked;
        for (const QVariant& element : values)
            checked << (onId ? QVariant(documentId(element)) : comparable(element, field));
        return {field, op, checked};
    }
    if (onId && op == FilterOp::ArrayContains) invalid(QStringLiteral("A document id is not a list"));
    return {field, op, onId ? QVariant(documentId(value)) : comparable(value, field)};
}

void checkOrderField(const QString& field) {
    if (field != QLatin1String(engine::db::kDocumentIdField)) engine::db::splitFieldPath(field);
}

QVariantList checkedCursorValues(const QVariantList& values) {
    if (values.isEmpty()) invalid(QStringLiteral("A cursor needs at least one value"));
    QVariantList checked;
    // Cursor values come without a field name, so "cursor" takes its place in errors.
    for (const QVariant& value : values) checked << comparable(value, QStringLiteral("cursor"));
    return checked;
}

}  // namespace ValueChecks
