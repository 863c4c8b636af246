#include "plugins/printing/printing_plugin.h"

namespace plugins {

// Publishes nothing yet: its service is written later.
void registerPrintingPlugin(engine::PluginRegistrar& /*registrar*/) {}

}  // namespace plugins
