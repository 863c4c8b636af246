/*
 * Hands out references and batches that each carry a copy of this handle, which is only a plugin
 * pointer it does not own. A missing plugin goes unnoticed until plugin() is called, so references
 * can be built without a database and fail at their first real use.
 */
#include "services/database/database.h"

#include "engine/database/database_error.h"
#include "services/database/collection_reference.h"
#include "services/database/document_reference.h"
#include "services/database/write_batch.h"
#include "utils/platform_plugins.h"

Database Database::instance() {
    Database database;
    database.plugin_ = PlatformPlugins::cloudDatabase();
    return database;
}

CollectionReference Database::collection(const QString& path) const {
    return CollectionReference(*this, path);
}

DocumentReference Database::doc(const QString& path) const {
    return DocumentReference(*this, path);
}

WriteBatch Database::batch() const {
    return WriteBatch(*this);
}

engine::CloudDatabasePlugin& Database::plugin() const {
    if (!plugin_)
        throw engine::db::DatabaseError(engine::db::ErrorCode::Unavailable,
                                        QStringLiteral("The document database is not available"));
    return *plugin_;
}
