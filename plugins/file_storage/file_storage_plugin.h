#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// The file storage bridge.
void registerFileStoragePlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
