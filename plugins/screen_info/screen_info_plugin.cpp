/*
 * Publishes one shared screen information object, which needs no view, as it asks Qt at each call.
 */
#include "plugins/screen_info/screen_info_plugin.h"

#include "engine/plugin_registrar.h"
#include "plugins/screen_info/screen_info_plugin_impl.h"

namespace plugins {

void registerScreenInfoPlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<ScreenInfoPluginImpl>());
}

}  // namespace plugins
