#include "plugins/file_selector/file_selector_plugin.h"

namespace plugins {

// Publishes nothing yet: its service is written later.
void registerFileSelectorPlugin(engine::PluginRegistrar& /*registrar*/) {}

}  // namespace plugins
