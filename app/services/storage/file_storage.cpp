/*
 * Makes references to stored files and gives access to the plugin that does the storing. A link
 * that cannot be resolved still yields a reference, which carries its error.
 */
#include "services/storage/file_storage.h"

#include "engine/database/database_error.h"
#include "engine/plugins/file_storage_plugin.h"
#include "services/storage/storage_reference.h"
#include "utils/platform_plugins.h"

FileStorage FileStorage::instance() {
    FileStorage storage;
    storage.plugin_ = PlatformPlugins::fileStorage();
    return storage;
}

StorageReference FileStorage::ref(const QString& path) const {
    return StorageReference(*this, path, {});
}

StorageReference FileStorage::refFromURL(const QString& url) const {
    try {
        return StorageReference(*this, plugin().pathOfUrl(url), url);
    } catch (...) {
        // The error travels inside the reference, so a bad link or a missing storage surfaces when
        // the reference is used, not here.
        return StorageReference(*this, std::current_exception());
    }
}

engine::FileStoragePlugin& FileStorage::plugin() const {
    if (!plugin_)
        throw engine::db::DatabaseError(engine::db::ErrorCode::Unavailable,
                                        QStringLiteral("The file storage is not available"));
    return *plugin_;
}
