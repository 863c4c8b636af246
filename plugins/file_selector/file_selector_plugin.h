#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// The file open and save dialogs.
void registerFileSelectorPlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
