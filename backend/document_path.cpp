/*
 * Splits and checks document, collection and field paths through the engine's path functions, and
 * makes random ids for new documents.
 */
#include "backend/document_path.h"

#include <QRandomGenerator>

#include "engine/database/paths.h"

namespace backend {

DocumentPath DocumentPath::parse(const QString& path) {
    QStringList segments = engine::db::documentPathSegments(path);
    // The last segment is the id: "stores/s1/products/p1" gives "stores/s1/products" and "p1".
    const QString id = segments.takeLast();
    return {segments.join('/'), id};
}

void validateCollectionPath(const QString& path) {
    engine::db::validateCollectionPath(path);
}

QStringList splitFieldPath(const QString& fieldPath) {
    return engine::db::splitFieldPath(fieldPath);
}

QString newDocumentId() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    id.reserve(20);
    // The bound is the alphabet's 62 characters, which leaves out the array's closing zero.
    for (int i = 0; i < 20; ++i) id += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(62)]);
    return id;
}

}  // namespace backend
