#include "plugins/backend_core/backend_core_plugin.h"

#include <QFileInfo>

#include "backend/deployment_settings.h"
#include "engine/plugin_registrar.h"
#include "plugins/backend_core/backend_core_bridge.h"
#include "plugins/cloud_database/cloud_database_bridge.h"

namespace plugins {

// Beside the document store, so the functions see the documents the app writes.
void registerBackendCorePlugin(engine::PluginRegistrar& registrar) {
    const QString documents = CloudDatabaseBridge::defaultDatabaseFile();
    registrar.publish(std::make_shared<BackendCoreBridge>(backend::DeploymentSettings::defaultFile(),
                                                          QFileInfo(documents).absolutePath(), documents));
}

}  // namespace plugins
