/*
 * Copies the print server's destinations into printer descriptions, option by option, and frees
 * the server's list afterwards.
 */
#include "plugins/printing/cups_printers.h"

#include <cups/cups.h>
#include <algorithm>

namespace plugins {

namespace {

// The server's "printer-state": 3 idle, 4 printing, 5 stopped.
constexpr int kIdle = 3;
constexpr int kPrinting = 4;

// An option the destination lacks comes back as null, which fromUtf8 turns into an empty string.
QString option(const cups_dest_t& destination, const char* name) {
    return QString::fromUtf8(cupsGetOption(name, destination.num_options, destination.options));
}

engine::PrinterDescription describe(const cups_dest_t& destination) {
    engine::PrinterDescription printer;
    printer.id = QString::fromLocal8Bit(destination.name);
    // The instance "draft" of "office" becomes "office/draft"; CupsJob::submitPdf cuts it at the
    // slash.
    if (destination.instance) printer.id += u'/' + QString::fromLocal8Bit(destination.instance);
    printer.description = option(destination, "printer-info");
    printer.makeAndModel = option(destination, "printer-make-and-model");
    printer.location = option(destination, "printer-location");
    printer.isDefault = destination.is_default != 0;
    // A missing state reads as 0, so that printer counts as not available.
    const int state = option(destination, "printer-state").toInt();
    printer.isAvailable = state == kIdle || state == kPrinting;
    return printer;
}

}  // namespace

std::vector<engine::PrinterDescription> CupsPrinters::list() {
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
    std::vector<engine::PrinterDescription> printers;
    // The max keeps a negative count from becoming a huge size in the cast.
    printers.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int index = 0; index < count; ++index) printers.push_back(describe(destinations[index]));
    cupsFreeDests(count, destinations);
    return printers;
}

}  // namespace plugins
