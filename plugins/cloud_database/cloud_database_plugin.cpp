/*
 * Publishes the document database bridge over the shared embedded back end, which starts here if
 * no other bridge holds it yet.
 */
#include "plugins/cloud_database/cloud_database_plugin.h"

#include "engine/plugin_registrar.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "plugins/cloud_database/embedded_backend.h"

namespace plugins {

void registerCloudDatabasePlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<CloudDatabaseBridge>(embeddedBackend()));
}

}  // namespace plugins
