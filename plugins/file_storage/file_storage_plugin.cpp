#include "plugins/file_storage/file_storage_plugin.h"

#include <QFileInfo>

#include "engine/plugin_registrar.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "plugins/file_storage/file_storage_bridge.h"

namespace plugins {

// The files sit beside the document store, whose documents decide the rights.
void registerFileStoragePlugin(engine::PluginRegistrar& registrar) {
    const QString documents = CloudDatabaseBridge::defaultDatabaseFile();
    registrar.publish(std::make_shared<FileStorageBridge>(QFileInfo(documents).absolutePath(), documents));
}

}  // namespace plugins
