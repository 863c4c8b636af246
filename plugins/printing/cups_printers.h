#pragma once

#include <vector>

#include "engine/plugins/printing_plugin.h"

namespace plugins {

// The print server's destinations, read as Qt's print support reads them for
// its printer list, in the same order and with the same fields. Blocks while
// it talks to the server: run it off the UI thread (the print client keeps
// its state per thread).
class CupsPrinters {
public:
    // Empty when no print server answers.
    static std::vector<engine::PrinterDescription> list();
};

}  // namespace plugins
