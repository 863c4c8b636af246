#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// The cloud database bridge.
void registerCloudDatabasePlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
