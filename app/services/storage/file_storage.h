#pragma once

#include <QString>

namespace engine {
class FileStoragePlugin;
}

class StorageReference;

// The file storage the services upload pictures to: references to stored
// paths ("stores/s1/logo.png") or to download links. A cheap value to copy.
class FileStorage {
public:
    explicit FileStorage(engine::FileStoragePlugin& plugin) : plugin_(&plugin) {}

    // The storage the host published. Without one, every call fails with
    // DatabaseError(unavailable).
    static FileStorage instance();

    StorageReference ref(const QString& path) const;
    // The file a download link names; a text that is no link gives a
    // reference whose every call fails with invalid-argument.
    StorageReference refFromURL(const QString& url) const;

    // Throws DatabaseError(unavailable) when there is no storage.
    engine::FileStoragePlugin& plugin() const;

private:
    FileStorage() = default;

    engine::FileStoragePlugin* plugin_ = nullptr;
};
