#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <vector>

#include "engine/plugins/printing_plugin.h"

namespace plugins {

// The print server's client (CupsPrinters, CupsJob). It is a library of its
// own beside this plugin, libprinting_cups.so, loaded with the first printer
// list or job: libcups brings TLS, Kerberos and service discovery libraries
// that starting the program does not need.
class CupsClient {
public:
    // CupsPrinters::list.
    virtual std::vector<engine::PrinterDescription> printers() const = 0;
    // CupsJob::submitPdf on the paper named for the page size in points.
    virtual int submitPdf(const QString& queue, const QString& title, const QByteArray& pdf,
                          const QSizeF& paper) const = 0;

    // Loads the library on first use, on any thread; throws
    // std::runtime_error naming the file when it cannot.
    static const CupsClient& instance();

    static constexpr const char* entryName = "tavokCupsClient";

protected:
    ~CupsClient() = default;
};

}  // namespace plugins
