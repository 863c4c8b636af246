/*
 * Validates collection, document and field paths, and looks values up by field path. Slash paths
 * share segmentsOf, which checks length and each segment; the callers then add their own parity
 * rule. Failures throw, except in isDocumentId, which answers false, and for an absent value,
 * which gives nullopt.
 */
#include "engine/database/paths.h"

#include <QRegularExpression>

#include "engine/database/database_error.h"

namespace engine::db {
namespace {

[[noreturn]] void invalid(const QString& what, const QString& path) {
    throw DatabaseError(ErrorCode::InvalidArgument, QStringLiteral("Invalid %1: \"%2\"").arg(what, path));
}

// Counted in UTF-16 units, as QString::size() does, not in encoded bytes.
constexpr qsizetype kMaxPathLength = 1500;

// Not empty, not "." or "..", no control characters or backslashes.
bool isValidSegment(const QString& segment) {
    if (segment.isEmpty() || segment == "." || segment == "..") return false;
    for (const QChar c : segment)
        if (c.unicode() < 0x20 || c == '\\') return false;
    return true;
}

QStringList segmentsOf(const QString& path, const QString& what) {
    if (path.isEmpty() || path.startsWith('/') || path.endsWith('/') || path.size() > kMaxPathLength)
        invalid(what, path);
    const QStringList segments = path.split('/');
    // A doubled slash is caught here: "a//b" splits into "a", "" and "b", and the empty segment is
    // invalid.
    for (const QString& segment : segments)
        if (!isValidSegment(segment)) invalid(what, path);
    return segments;
}

}  // namespace

QStringList documentPathSegments(const QString& path) {
    const QStringList segments = segmentsOf(path, QStringLiteral("document path"));
    // "stores/s1" has two segments and passes; "stores/s1/products" has three and names a
    // collection.
    if (segments.size() % 2 != 0) invalid(QStringLiteral("document path"), path);
    return segments;
}

void validateCollectionPath(const QString& path) {
    if (segmentsOf(path, QStringLiteral("collection path")).size() % 2 != 1)
        invalid(QStringLiteral("collection path"), path);
}

bool isDocumentId(const QString& id) {
    return id.size() <= kMaxPathLength && !id.contains('/') && isValidSegment(id);
}

QStringList splitFieldPath(const QString& fieldPath) {
    static const QRegularExpression segment(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QStringList segments = fieldPath.split('.');
    for (const QString& part : segments)
        if (!segment.match(part).hasMatch()) invalid(QStringLiteral("field path"), fieldPath);
    return segments;
}

std::optional<QVariant> valueAtFieldPath(const QVariantMap& data, const QString& fieldPath) {
    QVariant value = data;
    for (const QString& segment : splitFieldPath(fieldPath)) {
        // A path that runs on past a non-map value finds nothing: with price holding 5,
        // "price.value" stops here on its second segment.
        if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
        const QVariantMap map = value.toMap();
        const auto found = map.constFind(segment);
        if (found == map.constEnd()) return std::nullopt;
        // The local map shares the data, so the iterator stays valid while value is overwritten. A
        // stored null is returned as a present value, unlike a missing key.
        value = *found;
    }
    return value;
}

}  // namespace engine::db
