/*
 * Creates the desktop share plugin and publishes it to the engine's plugin registrar.
 */
#include "plugins/share/share_plugin.h"

#include "engine/plugin_registrar.h"
#include "plugins/share/share_plugin_impl.h"

namespace plugins {

void registerSharePlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<SharePluginImpl>());
}

}  // namespace plugins
