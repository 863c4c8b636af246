/*
 * Runs the blocking print client calls as background tasks and awaits their results, so the UI
 * thread stays free. canListPrinters stays on the calling thread and asks no server, so true does
 * not mean that a printer exists.
 */
#include "plugins/printing/printing_plugin_impl.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

#include "engine/async/background_task.h"
#include "plugins/printing/cups_client.h"

namespace plugins {

QCoro::Task<std::vector<engine::PrinterDescription>> PrintingPluginImpl::printers() {
    // instance() is called inside the task, so loading the library happens there too.
    QCoro::Task<std::vector<engine::PrinterDescription>> listing =
        engine::backgroundTask([] { return CupsClient::instance().printers(); });
    std::vector<engine::PrinterDescription> printers = co_await std::move(listing);
    co_return printers;
}

bool PrintingPluginImpl::canListPrinters() const {
    // The plugins' descriptions are read without loading them.
    static const QString kPrinterSupportInterface = QStringLiteral("QPlatformPrinterSupportFactoryInterface");
    for (const QString& folder : QCoreApplication::libraryPaths()) {
        // A folder without "printsupport" gives an empty list and is passed over.
        const QDir plugins(folder + QStringLiteral("/printsupport"));
        for (const QString& file : plugins.entryList(QDir::Files)) {
            if (!QLibrary::isLibrary(file)) continue;
            const QPluginLoader plugin(plugins.filePath(file));
            // The IID has a prefix and a version around this name, hence contains and not
            // equality.
            if (plugin.metaData().value(QStringLiteral("IID")).toString().contains(kPrinterSupportInterface))
                return true;
        }
    }
    return false;
}

QCoro::Task<int> PrintingPluginImpl::printPdf(engine::PdfPrintJob job) {
    QCoro::Task<int> sending = engine::backgroundTask([job = std::move(job)] {
        return CupsClient::instance().submitPdf(job.queue, job.title, job.pdf, job.paper);
    });
    const int number = co_await std::move(sending);
    co_return number;
}

}  // namespace plugins
