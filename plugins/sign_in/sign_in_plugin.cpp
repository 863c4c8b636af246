#include "plugins/sign_in/sign_in_plugin.h"

namespace plugins {

// Publishes nothing yet: its service is written later.
void registerSignInPlugin(engine::PluginRegistrar& /*registrar*/) {}

}  // namespace plugins
