#include "backend/document_limits.h"

#include <algorithm>

#include "engine/database/database_error.h"

namespace backend {
namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

// How deep maps and lists nest in the value, counted no further than `limit`
// + 1, so a hostile depth costs no more than the limit to measure.
int nestingOf(const QVariant& value, int limit) {
    const bool isMap = value.typeId() == QMetaType::QVariantMap;
    if (!isMap && value.typeId() != QMetaType::QVariantList) return 0;
    if (limit <= 0) return 1;
    int deepest = 0;
    if (isMap) {
        const QVariantMap map = value.toMap();
        for (const QVariant& child : map) deepest = std::max(deepest, nestingOf(child, limit - 1));
    } else {
        const QVariantList list = value.toList();
        for (const QVariant& child : list) deepest = std::max(deepest, nestingOf(child, limit - 1));
    }
    return 1 + deepest;
}

[[noreturn]] void tooDeep(const QString& documentPath) {
    throw DatabaseError(
        ErrorCode::InvalidArgument,
        QStringLiteral("%1 nests maps and lists deeper than %2 levels").arg(documentPath).arg(kMaxNesting));
}

}  // namespace

void requireNestingWithinLimit(const engine::db::Write& write) {
    const bool dotted = write.kind == engine::db::WriteKind::Update;
    for (auto field = write.data.constBegin(); field != write.data.constEnd(); ++field) {
        const int above = dotted ? int(field.key().count('.')) : 0;
        if (above > kMaxNesting || above + nestingOf(*field, kMaxNesting - above) > kMaxNesting)
            tooDeep(write.path);
    }
}

void requireSizeWithinLimit(const QByteArray& stored, const QString& documentPath) {
    if (stored.size() > kMaxStoredBytes)
        throw DatabaseError(ErrorCode::InvalidArgument,
                            QStringLiteral("%1 would take %2 bytes; a document takes at most %3")
                                .arg(documentPath)
                                .arg(stored.size())
                                .arg(kMaxStoredBytes));
}

}  // namespace backend
