#include "plugins/file_storage/file_storage_plugin.h"

namespace plugins {

// Publishes nothing yet: its service is written later.
void registerFileStoragePlugin(engine::PluginRegistrar& /*registrar*/) {}

}  // namespace plugins
