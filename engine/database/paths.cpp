#include "engine/database/paths.h"

#include <QRegularExpression>

#include "engine/database/database_error.h"

namespace engine::db {
namespace {

[[noreturn]] void invalid(const QString& what, const QString& path) {
    throw DatabaseError(ErrorCode::InvalidArgument, QStringLiteral("Invalid %1: \"%2\"").arg(what, path));
}

// Segments of a path: not empty, not "." or "..", no control characters.
QStringList segmentsOf(const QString& path, const QString& what) {
    if (path.isEmpty() || path.startsWith('/') || path.endsWith('/') || path.size() > 1500)
        invalid(what, path);
    const QStringList segments = path.split('/');
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == "." || segment == "..") invalid(what, path);
        for (const QChar c : segment)
            if (c.unicode() < 0x20 || c == '\\') invalid(what, path);
    }
    return segments;
}

}  // namespace

QStringList documentPathSegments(const QString& path) {
    const QStringList segments = segmentsOf(path, QStringLiteral("document path"));
    if (segments.size() % 2 != 0) invalid(QStringLiteral("document path"), path);
    return segments;
}

void validateCollectionPath(const QString& path) {
    if (segmentsOf(path, QStringLiteral("collection path")).size() % 2 != 1)
        invalid(QStringLiteral("collection path"), path);
}

QStringList splitFieldPath(const QString& fieldPath) {
    static const QRegularExpression segment(QStringLiteral("^[A-Za-z0-9_]+$"));
    const QStringList segments = fieldPath.split('.');
    for (const QString& part : segments)
        if (!segment.match(part).hasMatch()) invalid(QStringLiteral("field path"), fieldPath);
    return segments;
}

}  // namespace engine::db
