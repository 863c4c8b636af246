/*
 * Collects writes and sends them to the plugin in one commit. Each write is checked as it is
 * added. The first failure is kept, later writes are ignored, and the commit then fails with that
 * error before the plugin is reached, so no part of the batch is sent.
 */
#include "services/database/write_batch.h"

#include "engine/database/paths.h"
#include "engine/plugins/cloud_database_plugin.h"
#include "services/database/value_checks.h"

namespace {

QCoro::Task<> commitWrites(Database database, engine::db::Batch writes,
                           std::optional<engine::db::DatabaseError> error) {
    // Tested before emptiness: a batch whose only write was refused is empty too, and would
    // otherwise seem to succeed.
    if (error) throw *error;
    // Nothing to write is nothing to send.
    if (writes.isEmpty()) co_return;
    auto pending = database.plugin().commit(std::move(writes));
    co_await std::move(pending);
}

}  // namespace

template <class Check>
WriteBatch& WriteBatch::add(engine::db::Write write, Check check) {
    if (error_) return *this;
    try {
        engine::db::documentPathSegments(write.path);
        check(write.data);
        // Reached only when both checks pass. The move comes last because the checks still read
        // the write.
        writes_ << std::move(write);
    } catch (const engine::db::DatabaseError& error) {
        error_ = error;
    }
    return *this;
}

WriteBatch& WriteBatch::set(const DocumentReference& document, const QVariantMap& data,
                            DocumentReference::SetMode mode, const QVariantMap& precondition) {
    const auto kind =
        mode == DocumentReference::SetMode::Merge ? engine::db::WriteKind::Merge : engine::db::WriteKind::Set;
    // The lambda may hold the precondition by reference because add() runs it before returning.
    return add({kind, document.path(), data, precondition}, [&precondition](const QVariantMap& checked) {
        ValueChecks::checkDocumentData(checked);
        ValueChecks::checkUpdateFields(precondition);
    });
}

WriteBatch& WriteBatch::update(const DocumentReference& document, const QVariantMap& fields,
                               const QVariantMap& precondition) {
    return add({engine::db::WriteKind::Update, document.path(), fields, precondition},
               [&precondition](const QVariantMap& checked) {
                   ValueChecks::checkUpdateFields(checked);
                   ValueChecks::checkUpdateFields(precondition);
               });
}

WriteBatch& WriteBatch::remove(const DocumentReference& document) {
    // A delete carries no data, so only its path is checked.
    return add({engine::db::WriteKind::Delete, document.path(), {}}, [](const QVariantMap&) {});
}

QCoro::Task<> WriteBatch::commit() const {
    return commitWrites(database_, writes_, error_);
}
