#include "plugins/screen_info/screen_info_plugin.h"

namespace plugins {

// Publishes nothing yet: its service is written later.
void registerScreenInfoPlugin(engine::PluginRegistrar& /*registrar*/) {}

}  // namespace plugins
