#include "plugins/backend_core/backend_core_plugin.h"

#include "backend/deployment_settings.h"
#include "engine/plugin_registrar.h"
#include "plugins/backend_core/backend_core_bridge.h"
#include "plugins/cloud_database/embedded_backend.h"

namespace plugins {

// On the back end the other bridges use, so the functions see the documents the app writes.
void registerBackendCorePlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(
        std::make_shared<BackendCoreBridge>(backend::DeploymentSettings::defaultFile(), embeddedBackend()));
}

}  // namespace plugins
