/*
 * Publishes the file selector on the registrar's view, whose window becomes the parent of its
 * dialogs.
 */
#include "plugins/file_selector/file_selector_plugin.h"

#include "engine/plugin_registrar.h"
#include "plugins/file_selector/file_selector_plugin_impl.h"

namespace plugins {

void registerFileSelectorPlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<FileSelectorPluginImpl>(registrar.view()));
}

}  // namespace plugins
