#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QString>

#include "printing/my_pdf_page_format.h"
#include "printing/print_document.h"
#include "printing/printer.h"

class QWidget;

// How documents reach the desktop: the printer list and jobs sent straight to
// a print server queue (through the printing plugin), the share dialog and
// the print dialog.
class PrintingPlatform {
public:
    // The printers the system offers, in its order; none without the printing plugin.
    static QCoro::Task<QList<Printer>> printers();
    // The platform can print and can list printers.
    static QCoro::Task<bool> canManagePrinters();
    // The share dialog for the PDF; completes when it is closed.
    static QCoro::Task<> sharePdf(QByteArray bytes, QString fileName, QString subject, QString body);
    // The print dialog, opened on the start format; the document is built for
    // the paper settled there (its given bytes are used as they are). Completes
    // when the job is handed over or the dialog is cancelled.
    static QCoro::Task<> layoutPdf(PrintDocument document, MyPdfPageFormat start);
    // Sends the PDF to the printer's queue without a dialog; completes once
    // the queue has taken it.
    static QCoro::Task<> directPrintPdf(Printer printer, QString jobName, QByteArray bytes);

    // The window dialogs open over: the root page's, else the active one.
    static QWidget* dialogParent();
};
