#include "plugins/connectivity/connectivity_plugin.h"

namespace plugins {

// Publishes nothing yet: its service is written later.
void registerConnectivityPlugin(engine::PluginRegistrar& /*registrar*/) {}

}  // namespace plugins
