/*
 * Publishes the deep links plugin with the start link that startLink() takes from the project's
 * entry point arguments, read once at registration.
 */
#include "plugins/deep_links/deep_links_plugin.h"

#include "engine/engine.h"
#include "engine/plugin_registrar.h"
#include "plugins/deep_links/deep_links_plugin_impl.h"
#include "plugins/deep_links/start_link.h"

namespace plugins {

void registerDeepLinksPlugin(engine::PluginRegistrar& registrar) {
    const QStringList arguments = registrar.engine().project().entrypointArguments();
    registrar.publish(std::make_shared<DeepLinksPluginImpl>(startLink(arguments)));
}

}  // namespace plugins
