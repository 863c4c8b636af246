/*
 * Publishes the printing plugin; the print client's library is not loaded until its first use.
 */
#include "plugins/printing/printing_plugin.h"

#include "engine/plugin_registrar.h"
#include "plugins/printing/printing_plugin_impl.h"

namespace plugins {

void registerPrintingPlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<PrintingPluginImpl>());
}

}  // namespace plugins
