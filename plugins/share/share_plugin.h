#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// The share sheet.
void registerSharePlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
