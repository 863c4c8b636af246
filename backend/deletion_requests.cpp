/*
 * Compares a document before and after a write to find the moment a user asks for deletion.
 */
#include "backend/deletion_requests.h"

#include "backend/document_path.h"

namespace backend {

namespace {

bool requestsDeletion(const std::optional<QVariantMap>& document) {
    // A missing document or field gives an invalid QVariant, which counts as no request; the text
    // "true" does not count either.
    const QVariant request = document ? document->value(QStringLiteral("requestDelete")) : QVariant();
    return request.typeId() == QMetaType::Bool && request.toBool();
}

}  // namespace

QString DeletionRequests::requestedBy(const engine::db::Write& write,
                                      const std::optional<QVariantMap>& before,
                                      const std::optional<QVariantMap>& after) {
    // A request already standing before the write is not reported again.
    if (!requestsDeletion(after) || requestsDeletion(before)) return {};
    const DocumentPath path = DocumentPath::parse(write.path);
    return path.collection == QLatin1String("users") ? path.id : QString();
}

}  // namespace backend
