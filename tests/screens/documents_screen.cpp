/*
 * Offers certificates and invoices in two forms: finished PDFs rendered to images and painted side
 * by side, and the preview pages that load a document themselves. Both start from the fixture's
 * requests with a store attached. The document makers block until font and translations are
 * loaded, so their entries carry no predicate, while the preview entries wait for the page to stop
 * loading. Page format and grid live in the shared PrintingService, so the preview makers set what
 * they rely on before they build a page.
 */
#include "tests/screens/documents_screen.h"

#include <qcoro/qcorotask.h>
#include <QPainter>

#include "pages/documents/cert_pdf_preview_page.h"
#include "pages/documents/invoice_pdf_preview_page.h"
#include "printing/certificate_printing_service_ext.h"
#include "printing/invoice_printing_service_ext.h"
#include "printing/loaded_pdf.h"
#include "printing/printing_service.h"
#include "routing/navigator.h"
#include "routing/page_forms/default_page.h"
#include "routing/page_name.h"
#include "services/store_service.h"
#include "tests/screens/in_home_shell.h"
#include "tests/screens/screen_fixture.h"
#include "utils/local_s.h"
#include "widgets/theme_service.h"

namespace {

// The fixture's requests with the current store attached, as the request board hands them over.
QList<ProductRequest> withStore(const ScreenFixture& fixture, int count) {
    // Two levels of optional are flattened here: a value that has not arrived and a store that is
    // absent both end as nullopt, and the requests are still returned.
    const std::optional<Store> store = StoreService::store().value().value_or(std::nullopt);
    QList<ProductRequest> requests;
    for (const ProductRequest& request : fixture.requests()) {
        // The count is an upper limit. It is tested before appending, so 0 gives an empty list,
        // and a fixture with fewer requests gives them all.
        if (requests.size() == count) break;
        requests << request.copyWith({.store = store});
    }
    return requests;
}

// The pages of a document as a reader shows them: side by side on a grey
// desk, each on white and as large as the window lets them be.
class DocumentPages : public QWidget {
public:
    explicit DocumentPages(const QByteArray& pdf) {
        LoadedPdf loaded(pdf);
        // At most the first two pages are kept, as images, so the PDF itself is needed only during
        // construction.
        for (int page = 0; page < std::min(2, loaded.pageCount()); ++page) {
            const QSizeF points = loaded.pageSize(page);
            // Two pixels to a point leave detail for scaling: a page of 595 by 842 points becomes
            // 1190 by 1684 pixels.
            const QSize size = (points * 2).toSize();
            QImage onWhite(size, QImage::Format_RGB32);
            // The white goes down first, so transparent parts of the rendered page show as paper
            // and not as undefined pixels.
            onWhite.fill(Qt::white);
            QPainter painter(&onWhite);
            painter.drawImage(0, 0, loaded.document().render(page, size));
            pages_ << onWhite;
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), ThemeService::baseTheme().colors.border);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Leaves the bare desk for a document without pages and keeps the division below from
        // dividing by zero.
        if (pages_.isEmpty()) return;
        constexpr int kGap = 16;
        const QRect area = rect().adjusted(kGap, kGap, -kGap, -kGap);
        // The gaps between pages come off before the width is shared. With two pages in a width of
        // 1000, the area is 968 wide and each slot (968 - 16) / 2 = 476, so the second page's cell
        // starts at 16 + 476 + 16 = 508.
        const int slot = (area.width() - kGap * int(pages_.size() - 1)) / int(pages_.size());
        for (qsizetype i = 0; i < pages_.size(); ++i) {
            const QRect cell(area.left() + int(i) * (slot + kGap), area.top(), slot, area.height());
            // The page is scaled to the largest size that fits its cell without distortion, then
            // centred across the cell and aligned to its top.
            const QSize fitted = pages_[i].size().scaled(cell.size(), Qt::KeepAspectRatio);
            const QRect placed(cell.left() + (cell.width() - fitted.width()) / 2, cell.top(), fitted.width(),
                               fitted.height());
            painter.drawImage(placed, pages_[i]);
        }
    }

private:
    QList<QImage> pages_;
};

// Lays out up to count requests in the given grid and format and shows the resulting PDF. The
// format is both stored in the shared service and passed on, so the two agree while the document
// is built.
QWidget* certificates(ScreenFixture& fixture, const MyPdfPageFormat& format, int count, int grid) {
    PrintingService& service = PrintingService::instance();
    service.pageFormat.add(format);
    // waitFor runs an event loop until the task is done, so the maker returns a finished widget,
    // but other events can be handled in the meantime. Font and locale are both awaited before the
    // document is laid out.
    QCoro::waitFor(service.loadFont());
    const QLocale language = LocalS::locale().value();
    QCoro::waitFor(service.loadLocale(language));
    const PdfDocument document = CertificatePrintingServiceExt(service).req2PDFCertificatePage(
        withStore(fixture, count), grid, format, language);
    // The document is saved to bytes and read back, so the screen shows what the written PDF
    // contains.
    return new DocumentPages(document.save());
}

// Nadia's two requests, with the store's legal identifiers filled in as an
// invoice shows them.
QList<ProductRequest> invoiceRequests(const ScreenFixture& fixture) {
    std::optional<Store> store = StoreService::store().value().value_or(std::nullopt);
    // Without a current store there is nothing to fill in, and the requests carry none. Otherwise
    // the identifiers go into a copy that only these requests hold.
    if (store)
        store = store->copyWith({.activity = QStringLiteral("Fire extinguishers: sale, recharge, inspection"),
                                 .ai = QStringLiteral("16011234567"),
                                 .nif = QStringLiteral("000216123456789"),
                                 .nis = QStringLiteral("0961 1612 3456 789"),
                                 .rc = QStringLiteral("16/00-1234567B21"),
                                 .socialCapital = QStringLiteral("1 000 000 DA")});
    QList<ProductRequest> requests;
    // An invoice is made out to one client, so the requests of others are left out; the fixture's
    // order is kept.
    for (const ProductRequest& request : fixture.requests())
        if (request.clientId == QStringLiteral("c-nadia")) requests << request.copyWith({.store = store});
    return requests;
}

// The proforma flag is the only difference between the two invoice states. The format is passed as
// an argument here, and the service's shared format stays untouched.
QWidget* invoice(ScreenFixture& fixture, bool proforma) {
    PrintingService& service = PrintingService::instance();
    QCoro::waitFor(service.loadFont());
    const QLocale language = LocalS::locale().value();
    QCoro::waitFor(service.loadLocale(language));
    const PdfDocument document = InvoicePrintingServiceExt::req2PDFInvoicePage(
        service, invoiceRequests(fixture), MyPdfPageFormat::a4, proforma, language);
    return new DocumentPages(document.save());
}

// Fills in a router state by hand as a navigation to the location would leave it. The extra value
// carries the list of requests to the page.
RouterState previewState(PageName page, const QString& location, QVariant extra) {
    RouterState state;
    state.uri = QUrl(location);
    state.name = page.keyName();
    // Only the path is kept here: "/invoicePdfPreview?proforma_invoice=false" gives
    // "/invoicePdfPreview", while the query stays readable in the uri.
    state.fullPath = state.uri.path();
    state.pageKey = page.keyName();
    state.extra = std::move(extra);
    return state;
}

// The preview pushed by its route over an empty page, as the router pushes it.
QWidget* previewInDialog(PageName preview, const RouterState& state) {
    auto* navigator = new Navigator(QStringLiteral("root"));
    RouterState beneath;
    beneath.uri = QUrl(QStringLiteral("/orders"));
    beneath.fullPath = beneath.pageKey = QStringLiteral("/orders");
    const RoutePagePtr page = std::make_shared<DefaultPage>(
        beneath, [] { return new QWidget; }, DefaultPage::Transition());
    // The list runs from the bottom of the stack upwards, so the empty page comes first and the
    // preview lies over it.
    navigator->setPages({page, preview.pageBuilder(MyBuildContext(), state, nullptr, {})}, false);
    return inHomeShell(navigator);
}

bool previewLoaded(QWidget* screen) {
    // The preview sits somewhere below the shell, so it is searched for, and the screen is not
    // ready while none is found.
    const auto* page = screen->findChild<PdfPreviewPage*>();
    return page && !page->loading();
}

}  // namespace

ScreenEntry documentDialogScreen() {
    ScreenEntry entry{QStringLiteral("document-dialog"),
                      [](ScreenFixture& fixture) -> QWidget* {
                          PrintingService::instance().pageFormat.add(MyPdfPageFormat::a4);
                          // The service outlives a single screen, so a grid of 7 set by the
                          // landscape preview would still apply here if it were not set again.
                          PrintingService::instance().forceGridType.add(0);
                          return previewInDialog(
                              PageName::certPdfPreview,
                              previewState(PageName::certPdfPreview, QStringLiteral("/certPdfPreview"),
                                           QVariant::fromValue(withStore(fixture, 3))));
                      },
                      previewLoaded, std::chrono::seconds(20)};
    entry.states = {{QStringLiteral("invoice"),
                     [](ScreenFixture& fixture) -> QWidget* {
                         // Only the page format is set for an invoice; the grid is used for
                         // certificates.
                         PrintingService::instance().pageFormat.add(MyPdfPageFormat::a4);
                         return previewInDialog(
                             PageName::invoicePdfPreview,
                             previewState(PageName::invoicePdfPreview,
                                          QStringLiteral("/invoicePdfPreview?proforma_invoice=false"),
                                          QVariant::fromValue(invoiceRequests(fixture))));
                     },
                     previewLoaded}};
    return entry;
}

ScreenEntry invoicePreviewScreen() {
    return {QStringLiteral("invoice-preview"),
            [](ScreenFixture& fixture) -> QWidget* {
                PrintingService::instance().pageFormat.add(MyPdfPageFormat::a4);
                RouterState state;
                state.extra = QVariant::fromValue(invoiceRequests(fixture));
                state.uri = QUrl(QStringLiteral("/invoicePdfPreview?proforma_invoice=false"));
                // The page itself is the screen here, with no shell around it, which is why the
                // predicate can cast directly instead of searching.
                return new InvoicePdfPreviewPage(state);
            },
            [](QWidget* screen) { return !static_cast<InvoicePdfPreviewPage*>(screen)->loading(); },
            std::chrono::seconds(20)};
}

ScreenEntry invoiceDocumentScreen() {
    ScreenEntry entry{QStringLiteral("invoice-pdf"),
                      [](ScreenFixture& fixture) { return invoice(fixture, false); }};
    entry.states = {
        {QStringLiteral("proforma"), [](ScreenFixture& fixture) { return invoice(fixture, true); }}};
    return entry;
}

ScreenEntry certPreviewScreen() {
    ScreenEntry entry{QStringLiteral("cert-preview"),
                      [](ScreenFixture& fixture) -> QWidget* {
                          // Format and grid are set before the page is constructed, so it finds
                          // them when it starts loading.
                          PrintingService::instance().pageFormat.add(MyPdfPageFormat::a4);
                          PrintingService::instance().forceGridType.add(0);
                          RouterState state;
                          state.extra = QVariant::fromValue(withStore(fixture, 3));
                          return new CertPdfPreviewPage(state);
                      },
                      [](QWidget* screen) { return !static_cast<CertPdfPreviewPage*>(screen)->loading(); },
                      std::chrono::seconds(20)};
    entry.states = {{QStringLiteral("landscape"),
                     [](ScreenFixture& fixture) -> QWidget* {
                         // The landscape state changes format and grid together; the requests are
                         // the same three as in the default state.
                         PrintingService::instance().pageFormat.add(MyPdfPageFormat::a4.landscape());
                         PrintingService::instance().forceGridType.add(7);
                         RouterState state;
                         state.extra = QVariant::fromValue(withStore(fixture, 3));
                         return new CertPdfPreviewPage(state);
                     },
                     [](QWidget* screen) { return !static_cast<CertPdfPreviewPage*>(screen)->loading(); }}};
    return entry;
}

ScreenEntry certDocumentScreen() {
    // The last two arguments are the number of requests and the grid, here one request with grid
    // 0.
    ScreenEntry entry{QStringLiteral("cert-pdf"), [](ScreenFixture& fixture) {
                          return certificates(fixture, MyPdfPageFormat::a4, 1, 0);
                      }};
    // The states vary paper, orientation, number of requests and grid. The one with 8 requests
    // uses grid 7 on landscape paper and shows fewer certificates if the fixture holds fewer
    // requests.
    entry.states = {
        {QStringLiteral("a4-1-landscape"),
         [](ScreenFixture& fixture) { return certificates(fixture, MyPdfPageFormat::a4.landscape(), 1, 0); }},
        {QStringLiteral("a4-8"),
         [](ScreenFixture& fixture) { return certificates(fixture, MyPdfPageFormat::a4.landscape(), 8, 7); }},
        {QStringLiteral("a5-2"),
         [](ScreenFixture& fixture) { return certificates(fixture, MyPdfPageFormat::a5, 2, 0); }},
        {QStringLiteral("a6-2"),
         [](ScreenFixture& fixture) { return certificates(fixture, MyPdfPageFormat::a6, 2, 0); }},
    };
    return entry;
}
