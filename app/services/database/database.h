#pragma once

#include <QString>

namespace engine {
class CloudDatabasePlugin;
}

class CollectionReference;
class DocumentReference;
class WriteBatch;

// The document database the services read and write: references to its
// collections and documents, and write batches. A cheap value to copy.
class Database {
public:
    explicit Database(engine::CloudDatabasePlugin& plugin) : plugin_(&plugin) {}

    // The database the host published. Without one, every call fails with
    // DatabaseError(unavailable).
    static Database instance();

    CollectionReference collection(const QString& path) const;
    DocumentReference doc(const QString& path) const;
    WriteBatch batch() const;

    // Throws DatabaseError(unavailable) when there is no database.
    engine::CloudDatabasePlugin& plugin() const;

private:
    Database() = default;

    engine::CloudDatabasePlugin* plugin_ = nullptr;
};
