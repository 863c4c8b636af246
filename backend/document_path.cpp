#include "backend/document_path.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include "engine/database/database_error.h"

namespace backend {
namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

[[noreturn]] void invalid(const QString& what, const QString& path) {
    throw DatabaseError(ErrorCode::InvalidArgument, QStringLiteral("Invalid %1: \"%2\"").arg(what, path));
}

// Segments of a path: not empty, not "." or "..", no control characters.
QStringList segmentsOf(const QString& path, const QString& what) {
    if (path.isEmpty() || path.startsWith('/') || path.endsWith('/') || path.size() > 1500) invalid(what, path);
    const QStringList segments = path.split('/');
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == "." || segment == "..") invalid(what, path);
        for (const QChar c : segment)
            if (c.unicode() < 0x20 || c == '\\') invalid(what, path);
    }
    return segments;
}

}  // namespace

DocumentPath DocumentPath::parse(const QString& path) {
    QStringList segments = segmentsOf(path, QStringLiteral("document path"));
    if (segments.size() % 2 != 0) invalid(QStringLiteral("document path"), path);
    const QString id = segments.takeLast();
    return {segments.join('/'), id};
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

QString newDocumentId() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    id.reserve(20);
    for (int i = 0; i < 20; ++i) id += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(62)]);
    return id;
}

}  // namespace backend
