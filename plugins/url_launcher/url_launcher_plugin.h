#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// Opening links in the browser or mail client.
void registerUrlLauncherPlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
