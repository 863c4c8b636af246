#include "plugins/url_launcher/url_launcher_plugin.h"

namespace plugins {

// Publishes nothing yet: its service is written later.
void registerUrlLauncherPlugin(engine::PluginRegistrar& /*registrar*/) {}

}  // namespace plugins
