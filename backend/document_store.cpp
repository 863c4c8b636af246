/*
 * Turns a batch of writes into stored documents inside one transaction of the concrete store. For
 * each write it reads the stored document, works out the one left behind, asks the caller's check,
 * tests the precondition and hands both states to storeDocument(). An exception at any of these
 * steps leaves the attempt before it can return, so the listeners are told only of a batch that
 * went through.
 */
#include "backend/document_store.h"

#include "backend/document_limits.h"
#include "backend/document_path.h"
#include "backend/document_writes.h"
#include "backend/value_codec.h"
#include "engine/database/database_error.h"

namespace backend {
namespace {

using engine::db::DatabaseError;
using engine::db::ErrorCode;

// A write made on the state a client saw applies only while that state is
// still stored: every field path of the precondition holds a value equal to
// the expected one (a missing field or document holds nothing).
void requirePrecondition(const engine::db::Write& write, const std::optional<QVariantMap>& before) {
    for (auto expected = write.precondition.constBegin(); expected != write.precondition.constEnd();
         ++expected) {
        const QStringList segments = splitFieldPath(expected.key());
        // Both sides are compared as sort keys, so the expected value is normalized first, as
        // written values are.
        const QByteArray wanted = ValueCodec::sortKey(ValueCodec::normalize(*expected, expected.key()));
        std::optional<QVariant> held;
        if (before) {
            QVariant value = QVariant::fromValue(*before);
            for (const QString& segment : segments) {
                // A path that runs through something other than a map finds nothing: "a.b" fails
                // when "a" holds a number.
                const QVariantMap map =
                    value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
                value = map.value(segment);  // invalid when absent
                if (!value.isValid()) break;
            }
            if (value.isValid()) held = value;
        }
        if (!held || ValueCodec::sortKey(*held) != wanted)
            throw DatabaseError(ErrorCode::FailedPrecondition,
                                QStringLiteral("\"%1\" of %2 no longer holds the value the write was made on")
                                    .arg(expected.key(), write.path));
    }
}

}  // namespace

std::optional<QString> DocumentStore::compositeIndexFor(const engine::db::Query& query) {
    const CompositeIndex* index = plan(query, false).compositeIndex;
    return index ? std::optional(index->definition()) : std::nullopt;
}

CommitResult DocumentStore::commit(const engine::db::Batch& batch, const WriteCheck& check,
                                   const BatchCheck& finish, const BatchCheck& begin) {
    // The result is built inside the attempt, so a repeated run does not carry over paths gathered
    // by the one before.
    const CommitResult result = transact([&](engine::Timestamp time) {
        if (begin) begin();
        return applyWrites(batch, check, finish, time);
    });
    // Reached only when transact() returned; a refused or failed batch is not announced.
    if (committed_) committed_(result);
    return result;
}

CommitResult DocumentStore::applyWrites(const engine::db::Batch& batch, const WriteCheck& check,
                                        const BatchCheck& finish, engine::Timestamp time) {
    CommitResult result{time, {}, {}};
    for (const auto& write : batch) {
        const DocumentPath path = DocumentPath::parse(write.path);
        requireNestingWithinLimit(write);
        // Read again for each write, so a later write sees the earlier ones of its batch: two
        // increments by 1 on a stored 5 leave 7. All of them share one commit time.
        const auto stored = get(write.path);
        const std::optional<QVariantMap> before =
            stored ? std::optional(ValueCodec::decodeDocument(stored->data)) : std::nullopt;
        std::optional<QVariantMap> after;
        switch (write.kind) {
            case engine::db::WriteKind::Set:
                after = applySet(write.data, result.time);
                break;
            case engine::db::WriteKind::Merge:
                after = applyMerge(before.value_or(QVariantMap()), write.data, result.time);
                break;
            case engine::db::WriteKind::Update:
                // Without a stored document `after` stays absent, and the NotFound error waits
                // until the check has been asked.
                if (before) after = applyUpdate(*before, write.data, result.time);
                break;
            case engine::db::WriteKind::Delete:
                break;
        }
        // The rights come first, also on a document that is not there, so
        // neither a missing document nor a precondition tells anything to a
        // caller without them.
        if (check) check(write, before, after);
        if (write.kind == engine::db::WriteKind::Update && !before)
            throw DatabaseError(ErrorCode::NotFound,
                                QStringLiteral("No document to update: %1").arg(write.path));
        requirePrecondition(write, before);
        // Deleting a document that is not there succeeds but stores nothing and is not reported as
        // a change.
        if (!before && !after) continue;
        std::optional<QByteArray> encoded;
        // For a delete `encoded` stays absent together with `after`. The size is checked here
        // because it depends on the finished document: a small merge can push a large one over the
        // limit.
        if (after) {
            encoded = ValueCodec::encodeDocument(*after);
            requireSizeWithinLimit(*encoded, write.path);
        }
        storeDocument(path.collection, path.id, before, after, encoded);
        result.documents.insert(path.full());
        result.collections.insert(path.collection);
    }
    if (finish) finish();
    return result;
}

}  // namespace backend
