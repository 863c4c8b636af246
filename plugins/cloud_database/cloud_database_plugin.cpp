#include "plugins/cloud_database/cloud_database_plugin.h"

namespace plugins {

// Publishes nothing yet: its service is written later.
void registerCloudDatabasePlugin(engine::PluginRegistrar& /*registrar*/) {}

}  // namespace plugins
