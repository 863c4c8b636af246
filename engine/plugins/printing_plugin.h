#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <vector>

#include "engine/plugin.h"

namespace engine {

// A printer as the system's print server describes it. An empty text is one
// the server does not give.
struct PrinterDescription {
    // The print queue's name, "queue/instance" for an instance of a queue.
    QString id;
    QString description;
    QString makeAndModel;
    QString location;
    bool isDefault = false;
    // Idle or printing: neither stopped nor in error.
    bool isAvailable = true;
};

// A PDF for a print queue, printed as it stands.
struct PdfPrintJob {
    QString queue;
    QString title;
    QByteArray pdf;
    // In points: the paper the document's pages were made for.
    QSizeF paper;
};

// The system's printers and its print server. Every call that talks to the
// server does it off the UI thread.
class PrintingPlugin : public Plugin {
public:
    // The printers in the server's order; none when no server answers.
    virtual QCoro::Task<std::vector<PrinterDescription>> printers() = 0;
    // Whether Qt's print support that lists the system's printers is
    // installed: without it Qt prints only into files.
    virtual bool canListPrinters() const = 0;
    // Completes with the job's number once the queue has taken the whole
    // document; fails with std::runtime_error and the server's reason.
    virtual QCoro::Task<int> printPdf(PdfPrintJob job) = 0;
};

}  // namespace engine
