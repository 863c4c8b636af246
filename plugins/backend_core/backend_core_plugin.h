#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// The back-end core bridge.
void registerBackendCorePlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
