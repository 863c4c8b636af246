#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// Printing: the system's printers and PDF jobs sent to its print server.
void registerPrintingPlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
