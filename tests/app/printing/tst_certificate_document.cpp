/*
 * Builds inspection certificates as real PDF files and reads them back: the text, word boxes,
 * fonts and document information through poppler, the QR codes through ZXing on a rendered page.
 * Most tests go through build(), which loads the language, lays out the requests and saves the
 * bytes. The printing service is a singleton whose stored page format influences the type size, so
 * it is set back to A4 before each test. ZX_USE_UTF8 has to be defined before the ZXing header, as
 * the tests use the decoded text as a std::string.
 */
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <QRegularExpression>
#include <QtTest>
#include <cmath>
#include <memory>

#include "../../support/await_task.h"
#include "../../support/language_switch.h"
#include "certificate_requests.h"
#include "engine/values/date_time_metatype.h"
#include "extensions/calendar_duration.h"
#include "extensions/my_date_time.h"
#include "printing/certificate_page_layout.h"
#include "printing/certificate_printing_service_ext.h"
#include "printing/pdf/pdf_error.h"
#include "printing/printing_service.h"
#include "services/app_services.h"
#include "tests/support/poppler_tools.h"
#include "utils/app_fonts.h"
#include "utils/app_settings.h"
#include "utils/assets.h"

// Lets the plain format travel through QTest data columns. A MyPdfPageFormat put into such a
// column is cut down to this base type.
Q_DECLARE_METATYPE(PdfPageFormat)

using testing::CertificateRequests;
using testing::readable;

namespace {

// How many certificates each page of a document holds: each prints its
// request's display code once.
QList<int> certificatesPerPage(const testing::PopplerFile& file, int pages,
                               const QList<ProductRequest>& requests) {
    // Gives one number per page: seven requests on pages of six give {6, 1}. The caller passes the
    // number of pages, so it should be compared with the file's own count first.
    QList<int> counts;
    for (int page = 1; page <= pages; ++page) {
        // The first and last page options are the same number, which limits pdftotext to this one
        // page.
        const QString text = file.text({"-f", QString::number(page), "-l", QString::number(page)});
        int count = 0;
        // Counts each occurrence, so the sum is right only while a code is printed once per
        // certificate and is not part of another request's code.
        for (const ProductRequest& request : requests) count += int(text.count(request.displayCode()));
        counts << count;
    }
    return counts;
}

// Inter draws a hyphen between figures as its own raised glyph, which the
// text layer gives as a blank.
QString dateAsRead(const engine::DateTime& date) {
    // Gives an expected date the same blanks as the text read back, so "15-03-2026" is looked for
    // as "15 03 2026".
    return MyDateTime::formatDate(date).replace(u'-', u' ');
}

// Where a word starts across the page, from pdftotext's word boxes.
double wordLeft(const testing::PopplerFile& file, const QString& word) {
    // With -bbox pdftotext writes one element per word, holding its edges in points, instead of
    // running text.
    const QString boxes = file.text({"-bbox"});
    // The word must fill its whole element and is escaped, so signs in it are not read as a
    // pattern. The first match in the document counts.
    const QRegularExpression box(
        QStringLiteral("<word xMin=\"([\\d.]+)\"[^>]*>%1</word>").arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch match = box.match(boxes);
    // 0 is a possible position, so a missing word gives -1, which callers have to rule out before
    // comparing.
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// How tall a word stands on the first page, from pdftotext's word boxes.
double wordHeight(const testing::PopplerFile& file, const QString& word) {
    // Limited to page one, where the first certificate stands, so that later pages cannot supply
    // the match.
    const QString boxes = file.text({"-f", "1", "-l", "1", "-bbox"});
    const QRegularExpression box(
        QStringLiteral(
            "<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">%1</word>")
            .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch match = box.match(boxes);
    // Bottom edge minus top edge. A missing word gives -1, which no real height can be.
    return match.hasMatch() ? match.captured(2).toDouble() - match.captured(1).toDouble() : -1;
}

// Draws the page at 300 dots an inch and returns each QR code as its text, a bar and its error
// correction level, such as "link|M". The order is the one in which the reader finds them.
QList<std::string> qrCodesOn(const testing::PopplerFile& file, int page = 1) {
    const QImage drawn = file.render(page, 300);
    // The view only points at the pixels, so the image must outlive it. Lum means one byte of grey
    // per pixel, which the rendered image has to match. The line length is passed because QImage
    // pads lines to four bytes: 2481 pixels take 2484.
    const ZXing::ImageView view(drawn.constBits(), drawn.width(), drawn.height(), ZXing::ImageFormat::Lum,
                                int(drawn.bytesPerLine()));
    QList<std::string> found;
    for (const ZXing::Result& result :
         ZXing::ReadBarcodes(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode)))
        found << result.text() + "|" + result.ecLevel();
    return found;
}

}  // namespace

// The inspection certificate as a real PDF, read back with poppler and zxing-cpp.
class CertificateDocumentTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch languages;
    // Created in initTestCase once language, assets and fonts are ready, and released in
    // cleanupTestCase, so it does not live on until the test object is destroyed.
    std::unique_ptr<AppServices> services;

    static PrintingService& service() { return PrintingService::instance(); }

    // Returns the finished PDF bytes. It expects a format that yields pages, since saving an empty
    // document throws PdfError.
    QByteArray build(const QList<ProductRequest>& requests, int grid, const PdfPageFormat& format,
                     const QLocale& locale = QLocale(QStringLiteral("en_US"))) {
        // Waits for the language to be loaded, because the document below is built in one go and
        // cannot wait for its texts.
        testing::awaitTask(service().loadLocale(locale));
        return CertificatePrintingServiceExt(service())
            .req2PDFCertificatePage(requests, grid, format, locale)
            .save();
    }

private slots:
    void initTestCase() {
        languages.use("en");
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        // Comparing the whole list shows its entries in the test output if it is not empty.
        QCOMPARE(AppFonts::load(), QStringList());
        services = std::make_unique<AppServices>();
        // Has to be finished before the first build, as the documents are drawn with these fonts.
        testing::awaitTask(service().loadFont());
    }
    void cleanupTestCase() { services.reset(); }
    // The type size depends on the stored format, and typeSizeFollowsTheLayout changes it, so each
    // test and data row starts from A4 again.
    void init() { service().pageFormat.add(MyPdfPageFormat::a4); }

    // Paper, orientation, number of requests and grid choice: certificates
    // per page (the layout's and those found on each printed page).
    void layoutByPaperRequestsAndGrid_data() {
        QTest::addColumn<PdfPageFormat>("format");
        QTest::addColumn<int>("requests");
        // A choice, not a count: 0 leaves the layout to the number of requests, 1 is one, 2 is
        // two, 3 and 4 are four, 5 and 6 are six, and 7 is eight per page.
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("perPage");
        // The rows cut these down to plain formats; the test function turns them back into the
        // app's own type.
        const MyPdfPageFormat a4 = MyPdfPageFormat::a4;
        const MyPdfPageFormat a4Wide = a4.landscape();
        const MyPdfPageFormat a5 = MyPdfPageFormat::a5;
        const MyPdfPageFormat a6 = MyPdfPageFormat::a6;
        const MyPdfPageFormat a6Wide = a6.landscape();
        QTest::newRow("A4 portrait, auto, 1") << PdfPageFormat(a4) << 1 << 0 << 1 << 1 << QList<int>{1};
        QTest::newRow("A4 landscape, auto, 1") << PdfPageFormat(a4Wide) << 1 << 0 << 1 << 1 << QList<int>{1};
        QTest::newRow("A4 portrait, auto, 2") << PdfPageFormat(a4) << 2 << 0 << 1 << 2 << QList<int>{2};
        QTest::newRow("A4 landscape, auto, 2") << PdfPageFormat(a4Wide) << 2 << 0 << 2 << 1 << QList<int>{2};
        // Three requests take the grid of four and leave one place empty.
        QTest::newRow("A4 portrait, auto, 3") << PdfPageFormat(a4) << 3 << 0 << 2 << 2 << QList<int>{3};
        QTest::newRow("A4 portrait, auto, 5") << PdfPageFormat(a4) << 5 << 0 << 2 << 3 << QList<int>{5};
        QTest::newRow("A4 landscape, auto, 6") << PdfPageFormat(a4Wide) << 6 << 0 << 3 << 2 << QList<int>{6};
        // Portrait A4 stops at 2 × 3, so the seventh request starts a second page. Landscape, in
        // the next row, goes up to 4 × 2 and holds all seven on one.
        QTest::newRow("A4 portrait, auto, 7") << PdfPageFormat(a4) << 7 << 0 << 2 << 3 << QList<int>{6, 1};
        QTest::newRow("A4 landscape, auto, 7") << PdfPageFormat(a4Wide) << 7 << 0 << 4 << 2 << QList<int>{7};
        QTest::newRow("A4 landscape, auto, 9")
            << PdfPageFormat(a4Wide) << 9 << 0 << 4 << 2 << QList<int>{8, 1};
        QTest::newRow("A4 portrait, one, 3") << PdfPageFormat(a4) << 3 << 1 << 1 << 1 << QList<int>{1, 1, 1};
        // A grid chosen by hand keeps its shape even when there are fewer requests than places.
        QTest::newRow("A4 portrait, two, 1") << PdfPageFormat(a4) << 1 << 2 << 1 << 2 << QList<int>{1};
        QTest::newRow("A4 portrait, four, 1") << PdfPageFormat(a4) << 1 << 3 << 2 << 2 << QList<int>{1};
        QTest::newRow("A4 landscape, four as 4, 5")
            << PdfPageFormat(a4Wide) << 5 << 4 << 2 << 2 << QList<int>{4, 1};
        QTest::newRow("A4 portrait, six as 6, 2") << PdfPageFormat(a4) << 2 << 6 << 2 << 3 << QList<int>{2};
        // Eight do not fit on portrait A4: the choice falls back to 2 × 3, and the requests split
        // into 6 and 2.
        QTest::newRow("A4 portrait, eight, 8") << PdfPageFormat(a4) << 8 << 7 << 2 << 3 << QList<int>{6, 2};
        QTest::newRow("A4 landscape, eight, 3") << PdfPageFormat(a4Wide) << 3 << 7 << 4 << 2 << QList<int>{3};
        QTest::newRow("A5, auto, 1") << PdfPageFormat(a5) << 1 << 0 << 1 << 1 << QList<int>{1};
        QTest::newRow("A5, auto, 2") << PdfPageFormat(a5) << 2 << 0 << 1 << 2 << QList<int>{2};
        QTest::newRow("A5, auto, 3") << PdfPageFormat(a5) << 3 << 0 << 2 << 2 << QList<int>{3};
        QTest::newRow("A5, one, 2") << PdfPageFormat(a5) << 2 << 1 << 1 << 1 << QList<int>{1, 1};
        // A5 stops at 2 × 2, so five requests split into 4 and 1 although eight per page was
        // chosen.
        QTest::newRow("A5, eight, 5") << PdfPageFormat(a5) << 5 << 7 << 2 << 2 << QList<int>{4, 1};
        QTest::newRow("A6 portrait, auto, 1") << PdfPageFormat(a6) << 1 << 0 << 1 << 1 << QList<int>{1};
        // A6 holds at most two, side by side in both orientations, so three requests need a second
        // page.
        QTest::newRow("A6 portrait, auto, 3") << PdfPageFormat(a6) << 3 << 0 << 2 << 1 << QList<int>{2, 1};
        QTest::newRow("A6 landscape, two, 1") << PdfPageFormat(a6Wide) << 1 << 2 << 2 << 1 << QList<int>{1};
        QTest::newRow("A6 landscape, six, 4")
            << PdfPageFormat(a6Wide) << 4 << 5 << 2 << 1 << QList<int>{2, 2};
        // As the print dialog hands it back: a plain page format, upright.
        QTest::newRow("plain A4 portrait")
            << PdfPageFormat(a4.toOriginal()) << 2 << 0 << 1 << 2 << QList<int>{2};
    }
    void layoutByPaperRequestsAndGrid() {
        QFETCH(PdfPageFormat, format);
        QFETCH(int, requests);
        QFETCH(int, grid);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QList<int>, perPage);
        // The rows hold plain formats: compare them as the app's own, as the preview hands them.
        const MyPdfPageFormat own(format);
        // The start of the row's name decides which type is tested, so renaming a "plain" row
        // changes its meaning.
        const bool plain = QByteArray(QTest::currentDataTag()).startsWith("plain");
        // A reference, not a copy: copying own into a PdfPageFormat would cut off its derived part
        // and turn it into a plain format again.
        const PdfPageFormat& given = plain ? format : static_cast<const PdfPageFormat&>(own);
        const std::optional<CertificatePageLayout> layout =
            CertificatePageLayout::choose(given, requests, grid);
        // Must come before the layout is read, since choose() returns an optional.
        QVERIFY(layout);
        QCOMPARE(layout->columns, columns);
        QCOMPARE(layout->rows, rows);

        const QList<ProductRequest> list = CertificateRequests::many(requests);
        // The printed file is checked apart from the layout above, so a builder that does not
        // follow the chosen grid is noticed too.
        const testing::PopplerFile file(build(list, grid, given));
        const QMap<QString, QString> info = file.info();
        // Comes before the count per page, which looks only at the pages it is told about and
        // would miss a surplus one.
        QCOMPARE(info.value("Pages").toInt(), perPage.size());
        QCOMPARE(certificatesPerPage(file, int(perPage.size()), list), perPage);
        // Every page has the paper of the format, in its orientation.
        const QRegularExpressionMatch size =
            QRegularExpression(R"(([\d.]+) x ([\d.]+) pts)").match(info.value("Page size"));
        // The reported size is rounded, 595.276 for a width of 595.2756, hence the tolerance. If
        // the pattern does not match, the captures read as 0 and the check fails.
        QVERIFY(std::abs(size.captured(1).toDouble() - format.width) < 0.01);
        QVERIFY(std::abs(size.captured(2).toDouble() - format.height) < 0.01);
    }

    // Four ways to get no pages: a paper that is not supported, a supported size with other
    // margins, a plain format in landscape, and nothing to print.
    void formatsOfNoSupportedPaperGiveNoPages_data() {
        QTest::addColumn<PdfPageFormat>("format");
        QTest::addColumn<int>("requests");
        QTest::newRow("Letter") << PdfPageFormat(MyPdfPageFormat::letter) << 2;
        QTest::newRow("A4 with 1 cm margins")
            << PdfPageFormat(MyPdfPageFormat(MyPdfPageFormat::a4.width, MyPdfPageFormat::a4.height,
                                             PdfPageFormat::cm, PdfPageFormat::cm, PdfPageFormat::cm,
                                             PdfPageFormat::cm))
            << 1;
        // The print dialog's A4 landscape is a plain format, which counts its orientation.
        QTest::newRow("plain A4 landscape")
            << PdfPageFormat(MyPdfPageFormat::a4.landscape().toOriginal()) << 1;
        // The paper is fine here; the count of 0 alone leaves the document empty.
        QTest::newRow("no requests") << PdfPageFormat(MyPdfPageFormat::a4) << 0;
    }
    void formatsOfNoSupportedPaperGiveNoPages() {
        QFETCH(PdfPageFormat, format);
        QFETCH(int, requests);
        const bool plain = QByteArray(QTest::currentDataTag()).startsWith("plain");
        const MyPdfPageFormat own(format);
        // Calls the builder directly, because build() would save at once and throw before
        // isEmpty() could be asked.
        const PdfDocument document = CertificatePrintingServiceExt(service()).req2PDFCertificatePage(
            CertificateRequests::many(requests), 0, plain ? format : static_cast<const PdfPageFormat&>(own));
        QVERIFY(document.isEmpty());
        // An empty document must not turn into a file without pages: saving it has to raise an
        // error.
        QVERIFY_THROWS_EXCEPTION(PdfError, document.save());
    }

    // What one certificate prints, its information entries and its faces.
    void certificatePrintsItsRequest() {
        const ProductRequest request = CertificateRequests::request("r-41");
        const testing::PopplerFile file(build({request}, 0, MyPdfPageFormat::a4));
        const QString text = readable(file.text());
        // The phone numbers are stored as +213555000111 and +213770123456, but print in national
        // form, grouped and joined by a slash. The quantity line joins the request's 6 with the
        // unit of its price.
        for (const QString& expected :
             {QStringLiteral("Feu Stop"), QStringLiteral("Extinguisher service"),
              QStringLiteral("Rue Didouche, Alger"), QStringLiteral("0555 00 01 11 / 0770 12 34 56"),
              QStringLiteral("contact@feustop.dz"), QStringLiteral("Inspection Certificate"),
              request.displayCode(), QStringLiteral("Quantity: 6 kg"), QStringLiteral("Inspection Date"),
              QStringLiteral("Expiration Date"), dateAsRead(request.createdAt),
              dateAsRead(request.expirationDate), QStringLiteral("Validity Period: 1 year"),
              QStringLiteral("Type: ABC powder"), QStringLiteral("Brand: Sicli"),
              QStringLiteral("Tavok Quilm"), AppSettings::webDomain(),
              QStringLiteral("Generated by Tavok Quilm"),
              QStringLiteral("All Rights Reserved © Tavok Quilm")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing from: " + text));
        // Neither the client, the product's name nor a price.
        QVERIFY(!text.contains("ABC powder 6 kg"));

        const QMap<QString, QString> info = file.info();
        // The title is the document's name, an underscore and the display code, and the subject
        // must repeat it.
        const QString title = "Inspection Certificate_" + request.displayCode();
        QCOMPARE(info.value("Title"), title);
        QCOMPARE(info.value("Subject"), title);
        QCOMPARE(info.value("Author"), QStringLiteral("Tavok Quilm"));
        QCOMPARE(info.value("Creator"), QStringLiteral("Tavok Quilm"));
        QCOMPARE(info.value("Keywords"), "Inspection Certificate_" + request.displayCode() +
                                             ", Order, Request, Tavok Quilm, Tavok Quilm");

        QStringList faces;
        for (const testing::PopplerFile::Font& font : file.fonts()) {
            // Each font has to be inside the file, so that the certificate looks the same on a
            // machine without it.
            QVERIFY2(font.embedded, qPrintable(font.name));
            faces << font.name;
        }
        // Faces are matched by part of their name, as an embedded font's name may carry a subset
        // tag and a style around it.
        QVERIFY2(faces.filter("Inter").size() > 0, qPrintable(faces.join(", ")));
        QVERIFY2(faces.filter("LeagueSpartan").size() > 0, qPrintable(faces.join(", ")));
        // An English certificate has no Arabic text, so the Arabic face must not be embedded.
        QVERIFY2(faces.filter("NotoSansArabic").isEmpty(), qPrintable(faces.join(", ")));
    }

    // Each certificate's code leads to its request's page, at level M.
    void qrCodesReadBackAsTheRequestsLinks() {
        const QList<ProductRequest> requests = CertificateRequests::many(2);
        // Two requests on landscape A4 stand side by side on one page, the page that qrCodesOn()
        // reads by default.
        const testing::PopplerFile file(build(requests, 0, MyPdfPageFormat::a4.landscape()));
        QList<std::string> expected;
        // Written in the form qrCodesOn() returns: the link, a bar and the level.
        for (const ProductRequest& request : requests) expected << request.qrUrl().toStdString() + "|M";
        QList<std::string> found = qrCodesOn(file);
        // Both lists are sorted because the reader may find the codes in another order than the
        // requests.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(found, expected);
        // Looks at the expected link itself, since two equally wrong lists would also compare
        // equal.
        QVERIFY(QString::fromStdString(expected.first()).contains("/orders/req-"));
    }

    // A store with nothing but its name, a phone number that cannot be
    // formatted, or no store at all still print.
    void sparseStoresStillPrint_data() {
        QTest::addColumn<bool>("withStore");
        QTest::addColumn<QStringList>("phones");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The sign "@" stands for any e-mail address and "0555" for the phone number that a full
        // store would print.
        QTest::newRow("no address, phone or e-mail")
            << true << QStringList{}
            << QStringList{"Feu Stop", "Extinguisher service", "Inspection Certificate"}
            << QStringList{"Rue Didouche", "@", "0555"};
        // Without the +213 prefix the number is not regrouped and must appear exactly as it was
        // stored.
        QTest::newRow("national phone as stored")
            << true << QStringList{"0555 12 34 56"} << QStringList{"Feu Stop", "0555 12 34 56"}
            << QStringList{"@"};
        // A request without a store prints the general words "Store Name" where the name would
        // stand.
        QTest::newRow("no store") << false << QStringList{}
                                  << QStringList{"Store Name", "Inspection Certificate"}
                                  << QStringList{"Feu Stop", "Extinguisher service"};
    }
    void sparseStoresStillPrint() {
        QFETCH(bool, withStore);
        QFETCH(QStringList, phones);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // Starts from the complete store and takes away what the row does not want; its name and
        // second name remain.
        Store store = CertificateRequests::store();
        store.address = Address::empty();
        store.phone = phones;
        store.email.clear();
        // The missing store has to be passed explicitly, because leaving the argument out would
        // attach the complete one.
        const ProductRequest request =
            CertificateRequests::request("r-9", withStore ? std::optional(store) : std::nullopt);
        // A6 is the smallest paper of the layout test, so the sparse certificates are also tried
        // in the small type.
        const testing::PopplerFile file(build({request}, 0, MyPdfPageFormat::a6));
        const QString text = readable(file.text());
        for (const QString& expected : present)
            QVERIFY2(text.contains(expected), qPrintable(expected + ": " + text));
        for (const QString& unexpected : absent)
            QVERIFY2(!text.contains(unexpected), qPrintable(unexpected + ": " + text));
    }

    // In Arabic the pages run right to left: the inspection date stands at
    // the right of the expiry date, and Arabic texts take the Arabic face.
    void arabicCertificateRunsRightToLeft_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("inspectionAtRight");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << "en_US" << false << "Inspection Certificate";
        QTest::newRow("Arabic") << "ar_DZ" << true << "شهادة الفحص";
        QTest::newRow("French") << "fr_FR" << false << "Certificat d'inspection";
    }
    void arabicCertificateRunsRightToLeft() {
        QFETCH(QString, language);
        QFETCH(bool, inspectionAtRight);
        QFETCH(QString, title);
        // Inspected on 15 March 2026 by default; only the expiry date is replaced below.
        ProductRequest request = CertificateRequests::request("r-7");
        // Two dates told apart by their first field.
        request.expirationDate = engine::DateTime::local(2027, 9, 20, 10);
        const testing::PopplerFile file(build({request}, 0, MyPdfPageFormat::a4, QLocale(language)));
        QVERIFY2(readable(file.text()).contains(title), qPrintable(readable(file.text())));
        // The years tell the two dates apart.
        const double inspection = wordLeft(file, QStringLiteral("2026"));
        // A date's hyphens read as blanks, so its year is a word of its own and can be located
        // alone.
        const double expiry = wordLeft(file, QStringLiteral("2027"));
        // A year that was not found gives -1, which would otherwise pass as the one further left.
        QVERIFY(inspection >= 0 && expiry >= 0);
        // One comparison serves both directions: true is expected for Arabic, false for English
        // and French.
        QCOMPARE(inspection > expiry, inspectionAtRight);
        QStringList faces;
        for (const testing::PopplerFile::Font& font : file.fonts()) faces << font.name;
        // The Arabic face must be there in the Arabic row and missing from the others.
        QCOMPARE(faces.filter("NotoSansArabic").isEmpty(), !inspectionAtRight);
        QCOMPARE(file.info().value("Title"), title + "_" + request.displayCode());
    }

    // A certificate alone on A4 or A5 is in large type; on A6 and in the
    // grids of two and more it is small: its store name 12 or 11 points.
    void typeSizeFollowsTheLayout_data() {
        QTest::addColumn<PdfPageFormat>("format");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("grid");
        QTest::addColumn<bool>("small");
        QTest::newRow("A4 portrait, one") << PdfPageFormat(MyPdfPageFormat::a4) << 1 << 0 << false;
        QTest::newRow("A4 landscape, one")
            << PdfPageFormat(MyPdfPageFormat::a4.landscape()) << 1 << 0 << false;
        QTest::newRow("A5, one") << PdfPageFormat(MyPdfPageFormat::a5) << 1 << 0 << false;
        QTest::newRow("A5, two") << PdfPageFormat(MyPdfPageFormat::a5) << 2 << 0 << true;
        // Three requests are laid out on the grid of four, which is where the row's name comes
        // from.
        QTest::newRow("A4, four") << PdfPageFormat(MyPdfPageFormat::a4) << 3 << 0 << true;
        QTest::newRow("A6, one") << PdfPageFormat(MyPdfPageFormat::a6) << 1 << 0 << true;
    }
    void typeSizeFollowsTheLayout() {
        QFETCH(PdfPageFormat, format);
        QFETCH(int, requests);
        QFETCH(int, grid);
        QFETCH(bool, small);
        // The preview stores the format it builds for; the type size reads it.
        const MyPdfPageFormat own(format);
        // Must come before the build. Passing the format to the builder sets the layout, but the
        // type size is taken from the stored one.
        service().pageFormat.add(own);
        const testing::PopplerFile file(build(CertificateRequests::many(requests), grid, own));
        // "Stop" is the second word of the store's name "Feu Stop", so its box follows the size of
        // that line.
        const double height = wordHeight(file, QStringLiteral("Stop"));
        // Against a certificate alone on A4, which is in large type.
        service().pageFormat.add(MyPdfPageFormat::a4);
        const double large =
            wordHeight(testing::PopplerFile(build(CertificateRequests::many(1), 0, MyPdfPageFormat::a4)),
                       QStringLiteral("Stop"));
        // Rules out the -1 of a missing word before dividing.
        QVERIFY(height > 0 && large > 0);
        // The box height grows with the type size, so the ratio of two heights gives the ratio of
        // the sizes without any font metrics.
        const double ratio = height / large;
        // 11/12 is about 0.917. With a tolerance of 0.02 small type spans 0.897 to 0.937 and large
        // type 0.98 to 1.02, so the two cannot be confused.
        if (small)
            QVERIFY2(std::abs(ratio - 11.0 / 12.0) < 0.02, qPrintable(QString::number(ratio)));
        else
            QVERIFY2(std::abs(ratio - 1) < 0.02, qPrintable(QString::number(ratio)));
    }

    // The validity counts calendar years and months: a product of one year prints one year.
    void validityCountsCalendarYearsAndMonths_data() {
        QTest::addColumn<engine::DateTime>("from");
        QTest::addColumn<engine::DateTime>("to");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        using engine::DateTime;
        QTest::newRow("one year") << DateTime::local(2026, 3, 15) << DateTime::local(2027, 3, 15) << "en_US"
                                  << "1 year";
        // 366 days, as 29 February 2028 lies between, yet still one calendar year.
        QTest::newRow("one year over a leap day")
            << DateTime::local(2027, 6, 1) << DateTime::local(2028, 6, 1) << "en_US"
            << "1 year";
        QTest::newRow("a year and a half")
            << DateTime::local(2026, 1, 10) << DateTime::local(2027, 7, 10) << "en_US"
            << "1 year, 6 months";
        // Whole years are taken first, up to 15 March 2027, and the 15 days left over follow.
        QTest::newRow("a year and some days")
            << DateTime::local(2026, 3, 15) << DateTime::local(2027, 3, 30) << "en_US"
            << "1 year, 15 days";
        // 10 February would make the month full; one day earlier it is counted in days.
        QTest::newRow("a day short of a month")
            << DateTime::local(2026, 1, 10) << DateTime::local(2026, 2, 9) << "en_US"
            << "30 days";
        // February 2026 has no 31st, so its last day completes the month instead of giving 28
        // days.
        QTest::newRow("month end") << DateTime::local(2026, 1, 31) << DateTime::local(2026, 2, 28) << "en_US"
                                   << "1 month";
        QTest::newRow("two years in French")
            << DateTime::local(2026, 3, 15) << DateTime::local(2028, 3, 15) << "fr_FR"
            << "2 ans";
        // Nothing between the dates gives an empty text, not "0 days".
        QTest::newRow("same day") << DateTime::local(2026, 3, 15, 9) << DateTime::local(2026, 3, 15, 9)
                                  << "en_US"
                                  << "";
        // A negative span gives an empty text as well, not a count with a minus sign.
        QTest::newRow("expiry before inspection")
            << DateTime::local(2026, 3, 15) << DateTime::local(2025, 3, 15) << "en_US"
            << "";
    }
    void validityCountsCalendarYearsAndMonths() {
        QFETCH(engine::DateTime, from);
        QFETCH(engine::DateTime, to);
        QFETCH(QString, language);
        QFETCH(QString, text);
        // Goes through both steps, the calendar difference and its wording, so a failing row may
        // come from either.
        QCOMPARE(CalendarDuration::words(CalendarDuration::between(from, to), QLocale(language)), text);
    }
};

// Supplies main() with an application object. The generated moc file is included below it because
// the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(CertificateDocumentTest)
#include "tst_certificate_document.moc"
