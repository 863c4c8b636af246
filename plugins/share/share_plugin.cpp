#include "plugins/share/share_plugin.h"

namespace plugins {

// Publishes nothing yet: its service is written later.
void registerSharePlugin(engine::PluginRegistrar& /*registrar*/) {}

}  // namespace plugins
