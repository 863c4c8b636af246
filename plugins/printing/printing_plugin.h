#pragma once

namespace engine {
class PluginRegistrar;
}

namespace plugins {

// Printing: printers, the print dialog, sharing and preview of PDF documents.
void registerPrintingPlugin(engine::PluginRegistrar& registrar);

}  // namespace plugins
