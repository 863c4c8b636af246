#pragma once

#include <QList>

#include "printing/printer.h"

// The printers Qt's print support sees (the print server's queues on Linux).
class PrinterList {
public:
    // In the platform's order; empty when no print server answers.
    static QList<Printer> available();
    // Whether a print support plugin that lists the system's printers is
    // installed beside Qt (on Linux the CUPS one). Without it Qt prints only
    // into files.
    static bool canListPrinters();
};
