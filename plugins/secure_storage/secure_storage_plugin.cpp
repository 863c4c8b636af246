#include "plugins/secure_storage/secure_storage_plugin.h"

namespace plugins {

// Publishes nothing yet: its service is written later.
void registerSecureStoragePlugin(engine::PluginRegistrar& /*registrar*/) {}

}  // namespace plugins
