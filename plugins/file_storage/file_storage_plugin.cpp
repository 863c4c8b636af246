#include "plugins/file_storage/file_storage_plugin.h"

#include "engine/plugin_registrar.h"
#include "plugins/cloud_database/embedded_backend.h"
#include "plugins/file_storage/file_storage_bridge.h"

namespace plugins {

// The files sit beside the document store, whose documents decide the rights.
void registerFileStoragePlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<FileStorageBridge>(embeddedBackend()));
}

}  // namespace plugins
