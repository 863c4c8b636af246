#include "plugins/cloud_database/embedded_backend.h"

#include "plugins/cloud_database/cloud_database_bridge.h"

namespace plugins {

std::shared_ptr<backend::BackendThread> embeddedBackend() {
    // The bridges are registered on the UI thread, one after the other.
    static std::weak_ptr<backend::BackendThread> running;
    auto backend = running.lock();
    if (!backend) {
        backend = backend::startBackend({.documentsFile = CloudDatabaseBridge::defaultDatabaseFile()});
        running = backend;
    }
    return backend;
}

}  // namespace plugins
