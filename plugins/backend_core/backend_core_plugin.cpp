#include "plugins/backend_core/backend_core_plugin.h"

namespace plugins {

// Publishes nothing yet: its service is written later.
void registerBackendCorePlugin(engine::PluginRegistrar& /*registrar*/) {}

}  // namespace plugins
