#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include "engine/database/write.h"

namespace backend {

// What one document may hold, so that every document the store accepts can
// be read back: maps and lists nest at most kMaxNesting levels below the
// document's own fields, and the stored form takes at most kMaxStoredBytes.
// Both throw DatabaseError(invalid-argument) naming the document.
inline constexpr int kMaxNesting = 20;
inline constexpr qsizetype kMaxStoredBytes = 1 << 20;

// Checked on what a write sends, before anything is built from it; an
// update's dotted field paths count one level for each segment after the
// first. A set or an update leaves exactly that depth, and a merge no more
// than the deeper of the stored document and the write.
void requireNestingWithinLimit(const engine::db::Write& write);
void requireSizeWithinLimit(const QByteArray& stored, const QString& documentPath);

// What a caller may commit at once: kMaxBatchWrites writes of kMaxBatchBytes
// in all (paths, keys and values as sent). The back end's own work, such as
// deleting a store with all its documents, is not bound by it. Throws
// DatabaseError(invalid-argument).
inline constexpr qsizetype kMaxBatchWrites = 500;
inline constexpr qsizetype kMaxBatchBytes = 10 << 20;
void requireBatchWithinLimit(const engine::db::Batch& batch);

}  // namespace backend
