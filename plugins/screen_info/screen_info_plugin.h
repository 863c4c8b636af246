#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// The screen and display information.
void registerScreenInfoPlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
