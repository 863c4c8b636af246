#pragma once

#include "engine/plugins/printing_plugin.h"

namespace plugins {

// The print server through CUPS's own client, on Qt's thread pool.
class PrintingPluginImpl : public engine::PrintingPlugin {
public:
    QCoro::Task<std::vector<engine::PrinterDescription>> printers() override;
    bool canListPrinters() const override;
    QCoro::Task<int> printPdf(engine::PdfPrintJob job) override;
};

}  // namespace plugins
