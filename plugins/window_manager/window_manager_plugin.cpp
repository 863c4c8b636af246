/*
 * Makes one shared window manager around the registrar's view and publishes it through that same
 * registrar.
 */
#include "plugins/window_manager/window_manager_plugin.h"

#include "engine/plugin_registrar.h"
#include "plugins/window_manager/window_manager_plugin_impl.h"

namespace plugins {

void registerWindowManagerPlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<WindowManagerPluginImpl>(registrar.view()));
}

}  // namespace plugins
