#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// The system tray icon and menu.
void registerTrayPlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
