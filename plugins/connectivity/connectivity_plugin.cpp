/*
 * Publishes a connectivity watcher, which loads no network backend until it is first asked.
 */
#include "plugins/connectivity/connectivity_plugin.h"

#include "engine/plugin_registrar.h"
#include "plugins/connectivity/connectivity_watcher.h"

namespace plugins {

void registerConnectivityPlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<ConnectivityWatcher>());
}

}  // namespace plugins
