#include "plugins/tray/tray_plugin.h"

namespace plugins {

// Publishes nothing yet: its service is written later.
void registerTrayPlugin(engine::PluginRegistrar& /*registrar*/) {}

}  // namespace plugins
