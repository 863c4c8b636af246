/*
 * Supplies what is particular to invoices in a document preview: A4 as the one paper, the proforma
 * choice read from the route, and the calls that make, print and share the invoice. The base page
 * drives it: start builds the controls and the first document, and later rebuilds, prints and
 * shares come back through the overrides. Printing and sharing pass on the bytes the base page
 * holds.
 */
#include "pages/documents/invoice_pdf_preview_page.h"

#include "pages/documents/pdf_preview_frame.h"
#include "printing/invoice_printing_service_ext.h"
#include "printing/printing_service.h"

const QList<MyPdfPageFormat>& InvoicePdfPreviewPage::supportedFormats() {
    static const QList<MyPdfPageFormat> formats = {MyPdfPageFormat::a4};
    return formats;
}

InvoicePdfPreviewPage::InvoicePdfPreviewPage(const RouterState& state, QWidget* parent)
    : InvoicePdfPreviewPage(state, PrintingService::instance(), parent) {}

InvoicePdfPreviewPage::InvoicePdfPreviewPage(const RouterState& state, PrintingService& service,
                                             QWidget* parent)
    : PdfPreviewPage(state, service, supportedFormats(), parent),
      // Only the exact text "true" asks for the proforma invoice.
      isProforma_(state.queryParameter(QStringLiteral("proforma_invoice")) == QStringLiteral("true")) {
    setObjectName(QStringLiteral("InvoicePdfPreviewPage"));
    // The stored paper is corrected before start reads it; otherwise the controls and the first
    // document would begin with a paper that invoices do not take.
    initPageFormat();
    start(QStringLiteral("Invoice PDF Preview"), {});
}

QWidget* InvoicePdfPreviewPage::dialog(const MyBuildContext& context, const RouterState& state) {
    return PdfPreviewFrame::wrap(new InvoicePdfPreviewPage(state), context);
}

PdfDocument InvoicePdfPreviewPage::makeDocument(const QList<ProductRequest>& requests,
                                                const QLocale& language) {
    // The paper is read at the moment of making, while the language is the one fixed for this run.
    return InvoicePrintingServiceExt::req2PDFInvoicePage(service(), requests, storedFormat(), isProforma_,
                                                         language);
}

QCoro::Task<> InvoicePdfPreviewPage::printDocument(bool direct) {
    if (direct) {
        QCoro::Task<> printing = InvoicePrintingServiceExt::directPrintProductRequestInvoice(
            service(), reqs(), bytes(), isProforma_);
        co_await std::move(printing);
    } else {
        QCoro::Task<> printing = InvoicePrintingServiceExt::layoutPrintProductRequestInvoice(
            service(), reqs(), bytes(), isProforma_);
        co_await std::move(printing);
    }
}

QCoro::Task<> InvoicePdfPreviewPage::shareDocument() {
    QCoro::Task<> sharing =
        InvoicePrintingServiceExt::shareProductRequestInvoice(service(), reqs(), bytes(), isProforma_);
    co_await std::move(sharing);
}
