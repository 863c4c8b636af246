#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// The sign-in bridge.
void registerSignInPlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
