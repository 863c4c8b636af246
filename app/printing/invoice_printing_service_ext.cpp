/*
 * Turns a list of requests into one PDF with a run of pages per client, and hands it to the
 * printing service to be shared, laid out for printing or printed directly. The three entry points
 * wrap the requests in a print document whose callback builds the bytes for the page format it is
 * given. Building goes from the whole list to client groups, then to one InvoicePage per group,
 * whose blocks and footer become a multi-page section. The service is held by reference or pointer
 * throughout, so it must outlive the print documents and the running tasks.
 */
#include "printing/invoice_printing_service_ext.h"

#include <QHash>
#include <QStringList>

#include "engine/async/detach.h"
#include "printing/pdf/pdf_background.h"
#include "printing/pdf/pdf_multi_page.h"
#include "printing/printing_service.h"
#include "utils/local_s.h"
#include "utils/my_locale.h"
#include "utils/translator.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes the requests by value because a coroutine keeps its own copy of such parameters; a
// reference to the caller's list could dangle once the coroutine is suspended.
QCoro::Task<QByteArray> buildInvoiceBytes(PrintingService* service, QList<ProductRequest> requests,
                                          MyPdfPageFormat format, bool isProforma) {
    // The language the preview loaded last.
    const std::optional<QLocale> language = service->localManager->loader().currentLocale();
    // The document is laid out in full before the first await, so requests that mix currencies
    // fail here, and the error reaches whoever awaits this task.
    QCoro::Task<QByteArray> saving = PdfBackground::save(
        InvoicePrintingServiceExt::req2PDFInvoicePage(*service, requests, format, isProforma, language));
    QByteArray bytes = co_await std::move(saving);
    co_return bytes;
}

}  // namespace

// The English text also goes untranslated into the PDF's keywords, so a change of wording shows
// there too.
QString InvoicePrintingServiceExt::documentName(bool isProforma) {
    return isProforma ? u"Proforma Invoice"_s : u"Invoice"_s;
}

// One pass over the list: requests of clients A, B, A give two groups, A with its first and third
// request and B with the second. Requests with an empty client id share one group.
QList<QList<ProductRequest>> InvoicePrintingServiceExt::clientGroups(const QList<ProductRequest>& requests) {
    QList<QList<ProductRequest>> groups;
    // Maps a client id to its position in groups; a position stays valid when the list grows,
    // which a pointer to a group might not.
    QHash<QString, qsizetype> groupOf;
    for (const ProductRequest& request : requests) {
        const auto found = groupOf.constFind(request.clientId);
        if (found != groupOf.constEnd()) {
            groups[*found].append(request);
            continue;
        }
        // Must come before the append: the size is then the index the new group is about to take,
        // 0 for the first client.
        groupOf.insert(request.clientId, groups.size());
        groups.append({request});
    }
    return groups;
}

PdfDocument InvoicePrintingServiceExt::req2PDFInvoicePage(PrintingService& service,
                                                          const QList<ProductRequest>& requests,
                                                          const PdfPageFormat& format, bool isProforma,
                                                          std::optional<QLocale> language) {
    const QLocale locale = language.value_or(LocalS::locale().value());
    // The lines below read the translator without waiting for this load, so the labels are in
    // whatever language it holds by then, while locale sets the text direction regardless.
    engine::detach(service.loadLocale(locale));

    const Translator& translator = *service.localManager;
    const QString name = service.documentTitle(documentName(isProforma), requests);
    QStringList codes;
    for (const ProductRequest& request : requests) codes << request.displayCode();
    // For an invoice with the codes A1 and A2 the keywords begin "Invoice_A1, A2, Order"; the
    // codes are those of all clients in the document.
    PdfDocument document({.title = name,
                          .author = MyTranslator::tr(translator, u"title"_s),
                          .subject = name,
                          .keywords = documentName(isProforma) + u'_' + codes.join(u", "_s) +
                                      u", Order, Request, Tavok Quilm, "_s +
                                      MyTranslator::tr(translator, u"title"_s),
                          .creator = MyTranslator::tr(translator, u"logo"_s)});
    pageInvoiceBuilder(service, requests, format, locale, document, isProforma);
    return document;
}

// An empty list adds no page. When a later group mixes currencies, the pages of the groups before
// it are already in the document, so a caller that catches the error should drop the document.
void InvoicePrintingServiceExt::pageInvoiceBuilder(PrintingService& service,
                                                   const QList<ProductRequest>& requests,
                                                   const PdfPageFormat& format, const QLocale& language,
                                                   PdfDocument& document, bool isProforma) {
    // The page as the format stands, so the content is never turned against it.
    const PdfPageSetup setup{.size = {format.width, format.height},
                             .margins = {kMargin, kMargin, kMargin, kMargin},
                             .direction = MyLocale::dir(language),
                             .baseFont = service.inter()};
    // Each client gets a section of its own, so no page mixes two clients and the footer belongs
    // to the client above it.
    for (const QList<ProductRequest>& group : clientGroups(requests)) {
        InvoicePageContent content = req2PDFInvoice(service, group, isProforma, language);
        document.addPage(PdfMultiPage(setup, std::move(content.blocks), nullptr, std::move(content.footer)));
    }
}

// The InvoicePage is a temporary: its constructor checks the currency, content() lays the blocks
// out, and only the returned content lives on.
InvoicePageContent InvoicePrintingServiceExt::req2PDFInvoice(PrintingService& service,
                                                             const QList<ProductRequest>& clientRequests,
                                                             bool isProforma, const QLocale& language) {
    return InvoicePage(service, clientRequests, isProforma, language).content();
}

PrintDocument InvoicePrintingServiceExt::printDocument(PrintingService& service,
                                                       QList<ProductRequest> requests,
                                                       std::optional<QByteArray> bytes, bool isProforma) {
    // The same call names the PDF itself in req2PDFInvoicePage; change both together to keep the
    // two titles alike.
    const QString title = service.documentTitle(documentName(isProforma), requests);
    // The lambda keeps its own copy of the requests, so it can run after this function has
    // returned and again for another format. It is no coroutine itself: it passes its captures on
    // as arguments, so the running task does not depend on the lambda staying alive.
    return {title, std::move(bytes), [&service, requests, isProforma](MyPdfPageFormat format) {
                return buildInvoiceBytes(&service, requests, format, isProforma);
            }};
}

QCoro::Task<> InvoicePrintingServiceExt::shareProductRequestInvoice(PrintingService& service,
                                                                    QList<ProductRequest> requests,
                                                                    std::optional<QByteArray> bytes,
                                                                    bool isProforma) {
    QCoro::Task<> sharing =
        service.share(printDocument(service, std::move(requests), std::move(bytes), isProforma));
    co_await std::move(sharing);
}

QCoro::Task<> InvoicePrintingServiceExt::layoutPrintProductRequestInvoice(PrintingService& service,
                                                                          QList<ProductRequest> requests,
                                                                          std::optional<QByteArray> bytes,
                                                                          bool isProforma) {
    QCoro::Task<> printing =
        service.layoutPrint(printDocument(service, std::move(requests), std::move(bytes), isProforma));
    co_await std::move(printing);
}

// Nothing is checked here: a missing printer surfaces from the service's task through the await
// below.
QCoro::Task<> InvoicePrintingServiceExt::directPrintProductRequestInvoice(PrintingService& service,
                                                                          QList<ProductRequest> requests,
                                                                          std::optional<QByteArray> bytes,
                                                                          bool isProforma) {
    QCoro::Task<> printing =
        service.directPrint(printDocument(service, std::move(requests), std::move(bytes), isProforma));
    co_await std::move(printing);
}
