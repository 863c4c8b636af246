#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// The secure key-value storage.
void registerSecureStoragePlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
