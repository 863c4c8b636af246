/*
 * Turns one conditional update into three outcomes. The callback passed to the commit sees the
 * profile as it stood before the update and throws to abandon the write; activate() maps that
 * exception and a not-found error to results, while other database errors reach the caller.
 */
#include "backend/profile_activation.h"

#include "backend/sqlite_document_store.h"
#include "engine/database/database_error.h"

namespace backend {

namespace {

// Thrown from inside the commit to end it without writing.
struct DeletionRequested {};

bool deletionRequested(const QVariantMap& profile) {
    const QVariant request = profile.value(QStringLiteral("requestDelete"));
    // The type test matters because QVariant converts: the number 1 or the text "yes" would pass
    // toBool() alone.
    return request.typeId() == QMetaType::Bool && request.toBool();
}

}  // namespace

ProfileActivation::ProfileActivation(QString documentsFile) : file_(std::move(documentsFile)) {}

ProfileActivation::ProfileActivation(DocumentStore& documents) : documents_(&documents) {}

// Defined here because unique_ptr needs the complete DocumentStore, which the header only
// declares.
ProfileActivation::~ProfileActivation() = default;

DocumentStore& ProfileActivation::documents() {
    // A store passed to the constructor is not owned and must outlive this object. If opening
    // fails, documents_ stays null and the next call tries again.
    if (!documents_) {
        own_ = std::make_unique<SqliteDocumentStore>(file_);
        documents_ = own_.get();
    }
    return *documents_;
}

ProfileActivation::Outcome ProfileActivation::activate(const QString& uid) {
    const engine::db::Write activation{
        engine::db::WriteKind::Update, QStringLiteral("users/") + uid, {{QStringLiteral("active"), true}}};
    try {
        // An update of a missing document fails with not-found, so existence is checked in the commit too.
        documents().commit({activation},
                           [](const engine::db::Write&, const std::optional<QVariantMap>& before,
                              const std::optional<QVariantMap>&) {
                               if (before && deletionRequested(*before)) throw DeletionRequested{};
                           });
    } catch (const DeletionRequested&) {
        return Outcome::DeletionRequested;
    } catch (const engine::db::DatabaseError& error) {
        if (error.code() != engine::db::ErrorCode::NotFound) throw;
        return Outcome::NoProfile;
    }
    return Outcome::Activated;
}

}  // namespace backend
