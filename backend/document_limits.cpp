/*
 * Refuses writes and batches that are too deep or too large by throwing DatabaseError, and changes
 * nothing itself. Depth is measured on the values a write carries, stored size on bytes already
 * encoded, and batch size on a count of paths, keys and values. The two recursive helpers are
 * handed the room that is left: one descends no deeper than it, the other stops adding once it is
 * passed.
 */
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
    // A map or list met with no room left already breaks the limit, so it counts as one level and
    // its children are not visited: with limit 20 the result is at most 21.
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

// The bytes a value takes as sent, counted no further than `limit`.
qsizetype sentBytes(const QVariant& value, qsizetype limit) {
    switch (value.typeId()) {
        case QMetaType::QVariantMap: {
            qsizetype total = 0;
            const QVariantMap map = value.toMap();
            // The total may end above the limit, which is all the caller needs to know. {"name":
            // "Zoé"} counts 4 bytes for the key and 4 for the text, as é takes two in UTF-8.
            for (auto entry = map.constBegin(); entry != map.constEnd() && total <= limit; ++entry)
                total += entry.key().toUtf8().size() + sentBytes(*entry, limit - total);
            return total;
        }
        case QMetaType::QVariantList: {
            qsizetype total = 0;
            const QVariantList list = value.toList();
            for (qsizetype i = 0; i < list.size() && total <= limit; ++i)
                total += sentBytes(list[i], limit - total);
            return total;
        }
        case QMetaType::QString:
            return value.toString().toUtf8().size();
        case QMetaType::QByteArray:
            return value.toByteArray().size();
        default:
            return 8;
    }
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
        // The update key "a.b.c" holding a list of numbers gives 2 + 1 = 3 levels. With 20 above,
        // a number still passes (20 + 0) and an empty map does not (20 + 1).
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

void requireBatchWithinLimit(const engine::db::Batch& batch) {
    if (batch.size() > kMaxBatchWrites)
        throw DatabaseError(ErrorCode::InvalidArgument,
                            QStringLiteral("A batch holds %1 writes; it may hold at most %2")
                                .arg(batch.size())
                                .arg(kMaxBatchWrites));
    qsizetype total = 0;
    for (const engine::db::Write& write : batch) {
        // Both calls get the room left before this write; the check after each write keeps that
        // room from being negative for the next one.
        total += write.path.toUtf8().size() + sentBytes(QVariant(write.data), kMaxBatchBytes - total) +
                 sentBytes(QVariant(write.precondition), kMaxBatchBytes - total);
        if (total > kMaxBatchBytes)
            throw DatabaseError(ErrorCode::InvalidArgument,
                                QStringLiteral("A batch may send at most %1 bytes").arg(kMaxBatchBytes));
    }
}

}  // namespace backend
