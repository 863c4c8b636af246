#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// Window management: show, hide, size, title, state.
void registerWindowManagerPlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
