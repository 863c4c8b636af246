/*
 * Creates the tray implementation and publishes it to the registrar as a shared pointer.
 */
#include "plugins/tray/tray_plugin.h"

#include "engine/plugin_registrar.h"
#include "plugins/tray/tray_plugin_impl.h"

namespace plugins {

void registerTrayPlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<TrayPluginImpl>());
}

}  // namespace plugins
