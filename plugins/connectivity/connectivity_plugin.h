#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// The network connectivity state.
void registerConnectivityPlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
