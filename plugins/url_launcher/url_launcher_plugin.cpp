/*
 * Publishes the URL launcher implementation, which hands links to the desktop, to the registrar.
 */
#include "plugins/url_launcher/url_launcher_plugin.h"

#include "engine/plugin_registrar.h"
#include "plugins/url_launcher/url_launcher_plugin_impl.h"

namespace plugins {

void registerUrlLauncherPlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<UrlLauncherPluginImpl>());
}

}  // namespace plugins
