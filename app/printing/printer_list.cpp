/*
 * Maps Qt's printer records to the app's own, and finds out whether Qt can list printers by
 * looking for a matching plugin on disk. An empty printer list could not answer that, as it looks
 * the same with the plugin missing and with no printers set up.
 */
#include "printing/printer_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QPrinterInfo>

namespace {

std::optional<QString> textOrNone(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

Printer printerOf(const QPrinterInfo& info) {
    Printer printer;
    printer.url = info.printerName();
    // A queue may have no description; its name stands in then.
    printer.name = info.description().isEmpty() ? info.printerName() : info.description();
    printer.model = textOrNone(info.makeAndModel());
    printer.location = textOrNone(info.location());
    printer.isDefault = info.isDefault();
    // Idle and printing queues count as available; those in the aborted or error state do not.
    printer.isAvailable = info.state() == QPrinter::Idle || info.state() == QPrinter::Active;
    return printer;
}

}  // namespace

QList<Printer> PrinterList::available() {
    QList<Printer> printers;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) printers << printerOf(info);
    return printers;
}

bool PrinterList::canListPrinters() {
    // The plugins' descriptions are read without loading them.
    static const QString kPrinterSupportInterface = QStringLiteral("QPlatformPrinterSupportFactoryInterface");
    for (const QString& folder : QCoreApplication::libraryPaths()) {
        const QDir plugins(folder + QStringLiteral("/printsupport"));
        for (const QString& file : plugins.entryList(QDir::Files)) {
            // Judged by the file name alone, which skips files that are no libraries.
            if (!QLibrary::isLibrary(file)) continue;
            const QPluginLoader plugin(plugins.filePath(file));
            // The IID holds more than the bare interface name, hence contains() and not equality.
            if (plugin.metaData().value(QStringLiteral("IID")).toString().contains(kPrinterSupportInterface))
                return true;
        }
    }
    return false;
}
