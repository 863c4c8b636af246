/*
 * Checks the invoice preview from its requests to the finished PDF, with the page either reached
 * through the app's router or built directly from a hand-made router state. One temporary back end
 * holding the requests r1 and r2 serves the whole run, while the page format lives in a singleton
 * service and is set back before each test. The page loads asynchronously, so the tests wait until
 * loading has ended, then read the PDF bytes back with poppler and compare its text, title and
 * paper size.
 */
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "../../support/await_task.h"
#include "../../support/desktop_share.h"
#include "../../support/poppler_tools.h"
#include "../routing/app_router_window.h"
#include "../routing/routing_fixture.h"
#include "engine/local_settings.h"
#include "pages/documents/document_language_menu.h"
#include "pages/documents/invoice_pdf_preview_page.h"
#include "pages/documents/orientation_switch.h"
#include "pages/documents/page_format_menu.h"
#include "pages/documents/pdf_preview_frame.h"
#include "pages/documents/pdf_preview_scaffold.h"
#include "pages/documents/pdf_preview_view.h"
#include "preview_page_support.h"
#include "printing/printing_service.h"
#include "routing/routing_service.h"
#include "shared/share_dialog.h"
#include "utils/assets.h"

// Lets a QTest data column and QFETCH carry the format by value inside a QVariant.
Q_DECLARE_METATYPE(MyPdfPageFormat)

using namespace testing;
using namespace Qt::Literals::StringLiterals;

namespace {

PrintingService& service() {
    return PrintingService::instance();
}

// A request of Nadia Kaci in the store "s1": price × quantity in dinars.
ProductRequest invoiceRequest(const QString& id, double price, Number quantity,
                              const QString& currency = u"DZD"_s) {
    ProductRequest request;
    request.id = id;
    request.storeId = u"s1"_s;
    request.productId = u"p1"_s;
    request.clientId = u"c1"_s;
    request.displayName = u"Nadia Kaci"_s;
    request.currency = currency;
    // The price is for one piece, so r1 at 1000 × 2 and r2 at 500 × 1 come to 2,500 dinars.
    request.price = Price{.value = price, .quantity = 1, .unit = u"Piece"_s};
    request.setQuantity(quantity);
    return request;
}

// A PDF's text with the direction and vowel marks a text layer may move left out.
QString documentText(const QByteArray& pdf) {
    // Compatibility normalization folds ligatures and Arabic presentation forms back to plain
    // letters, so the literals in the tests can match.
    QString text = PopplerFile(pdf).text().normalized(QString::NormalizationForm_KC);
    text.removeIf([](QChar c) {
        return c.category() == QChar::Other_Format || c.category() == QChar::Mark_NonSpacing;
    });
    // Line breaks become single blanks, which lets a phrase match even where the page wraps it.
    return text.simplified();
}

}  // namespace

// The invoice preview through the app's router on a whole temporary back
// end, and on its own with the printing service's stored page format.
class InvoicePdfPreviewPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture;
    std::unique_ptr<QWidget> window;
    QTemporaryDir settingsDir;

    // Builds the page without a router: the requests travel in the state's extra and the proforma
    // choice in the URI. The caller owns the page, so the window member stays empty in these
    // tests.
    std::unique_ptr<InvoicePdfPreviewPage> openPage(const QList<ProductRequest>& requests,
                                                    const QString& proforma = u"false"_s) {
        RouterState state;
        state.extra = QVariant::fromValue(requests);
        state.uri = QUrl(u"/invoicePdfPreview?proforma_invoice="_s + proforma);
        auto page = std::make_unique<InvoicePdfPreviewPage>(state);
        page->resize(1400, 800);
        page->show();
        return page;
    }
    // Also true after a build that failed, so callers check bytes() separately.
    static bool settled(const InvoicePdfPreviewPage& page) { return !page.loading(); }

private slots:
    void initTestCase() {
        fixture = enterPreviewBackEnd(settingsDir,
                                      {invoiceRequest(u"r1"_s, 1000, 2), invoiceRequest(u"r2"_s, 500, 1)});
        // A failure here makes QTest skip the test functions, so they can rely on the back end
        // being there.
        QVERIFY(fixture);
    }
    void cleanupTestCase() {
        // The window goes before the router and the back end, which its pages may still use while
        // they are destroyed.
        window.reset();
        RoutingService::reset();
        fixture.reset();
    }
    // The stored format outlives a page. QTest runs init before each data row too, so no row
    // inherits the paper of the one before.
    void init() { service().pageFormat.add(MyPdfPageFormat::a4); }
    void cleanup() {
        // Runs even when a failed check has left the test early, so the next row starts without a
        // window or a router state.
        window.reset();
        RoutingService::reset();
    }

    // The printing button's way in: the requests handed over are printed as
    // they are (their ids are unknown to the back end), proforma or not by
    // the exact text "true".
    void opensWithTheRequestsHandedOver_data() {
        QTest::addColumn<QString>("proforma");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("total");
        // 2,975.00 is the 2,500.00 of the two requests times 1.19; the proforma row expects the
        // plain sum.
        QTest::newRow("invoice") << u"false"_s << u"Invoice"_s << u"din2,975.00"_s;
        QTest::newRow("proforma") << u"true"_s << u"Proforma Invoice"_s << u"din2,500.00"_s;
        QTest::newRow("capitals are no proforma") << u"TRUE"_s << u"Invoice"_s << u"din2,975.00"_s;
    }
    void opensWithTheRequestsHandedOver() {
        QFETCH(QString, proforma);
        QFETCH(QString, title);
        QFETCH(QString, total);
        // Starting on another page shows that the push itself opens the preview. The wait lets the
        // first navigation finish before the second begins.
        window = showAppRouter(window, "/settings");
        QTRY_COMPARE(RoutingService::router()->currentLocation().path(), u"/settings"_s);
        const QList<ProductRequest> requests{invoiceRequest(u"handed-1"_s, 1000, 2),
                                             invoiceRequest(u"handed-2"_s, 500, 1)};
        PageName::NavigationOptions options;
        options.extra = QVariant::fromValue(requests);
        options.queryParameters = {{"reqIDs", "handed-1,handed-2"}, {"proforma_invoice", proforma}};
        (void)PageName(PageName::invoicePdfPreview).pushNamed(options);
        InvoicePdfPreviewPage* page = nullptr;
        // The assignment is part of the polled condition, so page is set as soon as the route has
        // built it. The extra parentheses mark the assignment as intended.
        QTRY_VERIFY((page = window->findChild<InvoicePdfPreviewPage*>()));
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        QVERIFY(page->bytes());
        QCOMPARE(page->scaffold()->view()->pageCount(), 1);
        const QString text = documentText(*page->bytes());
        QVERIFY2(text.contains(total), qPrintable(text));
        // The PDF title goes on after an underscore, and the part before the first one tells an
        // invoice from a proforma.
        QCOMPARE(PopplerFile(*page->bytes()).info().value(u"Title"_s).section(u'_', 0, 0), title);
        QCOMPARE(page->scaffold()->title()->text(), u"Invoice PDF Preview"_s);
        QVERIFY(qobject_cast<PdfPreviewFrame*>(page->parentWidget()));
    }

    // Reached by its ids alone (trimmed, empty pieces dropped): the requests
    // are read, and the shared file, named without codes, is the preview's PDF.
    void readsTheRequestsOfItsIdsAndShares() {
        testing::DesktopShare share;
        // With %20 read as a blank, the value splits at its commas into " r1 ", two pieces around
        // an empty one, and "r2 ", which must leave just r1 and r2.
        window = showAppRouter(window, "/invoicePdfPreview?reqIDs=%20r1%20,,r2%20&proforma_invoice=false");
        InvoicePdfPreviewPage* page = nullptr;
        QTRY_VERIFY((page = window->findChild<InvoicePdfPreviewPage*>()));
        QCOMPARE(page->reqIDs(), (QStringList{u"r1"_s, u"r2"_s}));
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        QVERIFY(page->bytes());
        const QString text = documentText(*page->bytes());
        QVERIFY2(text.contains(u"din2,975.00"_s), qPrintable(text));
        QVERIFY(text.contains(u"two thousand nine hundred seventy-five Algerian dinars"_s));

        page->shareButton()->click();
        ShareDialog* dialog = openShareDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(u"shareSubtitle"_s)->text(), u"Invoice_.pdf"_s);
        QTemporaryDir saved;
        dialog->saveButton()->click();
        // The file dialog may not exist yet right after the click, so the pointer is tested before
        // its visibility on each poll.
        QVERIFY(QTest::qWaitFor([&] { return dialog->fileDialog() && dialog->fileDialog()->isVisible(); }));
        dialog->fileDialog()->selectFile(saved.filePath(u"invoice.pdf"_s));
        // QFileDialog::accept() is protected; calling it by name through the meta-object still
        // reaches it.
        QMetaObject::invokeMethod(dialog->fileDialog(), "accept");
        // The file is opened only after the dialog reports a saved path.
        QTRY_VERIFY(dialog->savedPath());
        QFile file(saved.filePath(u"invoice.pdf"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), *page->bytes());
        dialog->closeButton()->click();
        QTRY_VERIFY(!dialog->isVisible());
    }

    // Arabic rebuilds the document right to left in Arabic words; the page
    // keeps the interface's language.
    void languageMenuRebuildsTheDocument() {
        auto page = openPage({invoiceRequest(u"r1"_s, 1000, 2), invoiceRequest(u"r2"_s, 500, 1)});
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        const int before = page->builds();
        chooseLabelled(page->languageMenu(), u"Arabic"_s);
        // Checked before the event loop runs again: choosing a language has to start loading at
        // once. Otherwise the wait below could look at the old document.
        QVERIFY(page->loading());
        // The counter must have gone up by exactly one, so a second, needless rebuild makes the
        // wait fail.
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page) && page->builds() == before + 1, 20000);
        QCOMPARE(page->documentLanguage(), QLocale(u"ar_DZ"_s));
        const QString text = documentText(*page->bytes());
        QVERIFY2(text.contains(u"فاتورة"_s), qPrintable(text));
        QVERIFY(text.contains(u"ألفين وتسعة مائة وخمسة وسبعون دينارا جزائريا"_s));
        QCOMPARE(page->scaffold()->title()->text(), u"Invoice PDF Preview"_s);
        QCOMPARE(page->languageMenu()->text(), u"Arabic"_s);
    }

    // An invoice takes A4 portrait only: opening stores it, whatever was stored.
    void openingStoresA4Portrait_data() {
        QTest::addColumn<MyPdfPageFormat>("stored");
        QTest::newRow("A4 landscape") << MyPdfPageFormat::a4.landscape();
        QTest::newRow("A5 portrait") << MyPdfPageFormat::a5;
        QTest::newRow("Letter") << MyPdfPageFormat::letter;
    }
    void openingStoresA4Portrait() {
        QFETCH(MyPdfPageFormat, stored);
        service().pageFormat.add(stored);
        auto page = openPage({invoiceRequest(u"r1"_s, 1000, 2)});
        // Read without any waiting: the format must be stored by the time the page has been built
        // and shown, before its PDF is ready.
        QVERIFY(service().pageFormat.value()->sameValues(MyPdfPageFormat::a4));
        QVERIFY(!page->orientationSwitch()->landscapeButton()->isEnabled());
        QCOMPARE(page->formatMenu()->text(), u"A4"_s);
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        // A4 is 210 × 297 mm, which at 72 points an inch gives 595.276 × 841.89; the smaller
        // number first means portrait.
        QVERIFY(PopplerFile(*page->bytes()).info().value(u"Page size"_s).startsWith(u"595.276 x 841.89"_s));
    }

    // Amounts in two currencies are never added up: the page says why.
    void mixedCurrenciesAreRefusedWithAMessage() {
        auto page = openPage({invoiceRequest(u"r1"_s, 1000, 2), invoiceRequest(u"r3"_s, 20, 1, u"EUR"_s)});
        // A refused document ends the loading as well, with no bytes and a failure text in the
        // view.
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        QVERIFY(!page->bytes());
        const QString failure = page->scaffold()->view()->failure();
        QVERIFY2(failure.contains(u"different currencies (DZD, EUR)"_s), qPrintable(failure));
    }
};

QTEST_MAIN(InvoicePdfPreviewPageTest)
#include "tst_invoice_pdf_preview_page.moc"
