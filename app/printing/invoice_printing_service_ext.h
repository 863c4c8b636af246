#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

#include "models/product_request.h"
#include "printing/invoice_page.h"
#include "printing/pdf/pdf_document.h"
#include "printing/pdf_page_format.h"
#include "printing/print_document.h"

class PrintingService;

// The invoice and the proforma invoice of a list of requests: one group of
// pages per client, and the three ways the document leaves the app. The
// labels are in the language the printing service's translator holds.
class InvoicePrintingServiceExt {
public:
    // Every side of an invoice page, whatever margins the page format has.
    static constexpr double kMargin = 1.2 * PdfPageFormat::cm;

    // The document, not yet written. Starts loading the language (the
    // interface's when none is given) without waiting: callers load it first.
    // Throws std::runtime_error when a client's requests mix currencies.
    static PdfDocument req2PDFInvoicePage(PrintingService& service, const QList<ProductRequest>& requests,
                                          const PdfPageFormat& format, bool isProforma,
                                          std::optional<QLocale> language = std::nullopt);
    // Adds the pages of each client, in the order clients first appear.
    static void pageInvoiceBuilder(PrintingService& service, const QList<ProductRequest>& requests,
                                   const PdfPageFormat& format, const QLocale& language,
                                   PdfDocument& document, bool isProforma);
    // What one client's pages hold.
    static InvoicePageContent req2PDFInvoice(PrintingService& service,
                                             const QList<ProductRequest>& clientRequests, bool isProforma,
                                             const QLocale& language);

    static QCoro::Task<> shareProductRequestInvoice(PrintingService& service, QList<ProductRequest> requests,
                                                    std::optional<QByteArray> bytes, bool isProforma);
    static QCoro::Task<> layoutPrintProductRequestInvoice(PrintingService& service,
                                                          QList<ProductRequest> requests,
                                                          std::optional<QByteArray> bytes, bool isProforma);
    // Fails with "No printer selected" when no printer is saved.
    static QCoro::Task<> directPrintProductRequestInvoice(PrintingService& service,
                                                          QList<ProductRequest> requests,
                                                          std::optional<QByteArray> bytes, bool isProforma);

    // The key of the document's name: "Proforma Invoice" or "Invoice".
    static QString documentName(bool isProforma);
    // The requests by client id, clients in the order they first appear and
    // each client's requests in list order.
    static QList<QList<ProductRequest>> clientGroups(const QList<ProductRequest>& requests);

private:
    static PrintDocument printDocument(PrintingService& service, QList<ProductRequest> requests,
                                       std::optional<QByteArray> bytes, bool isProforma);
};
