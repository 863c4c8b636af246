#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// The start link and the links that reach the program later.
void registerDeepLinksPlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
