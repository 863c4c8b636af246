/*
 * Builds invoices and proforma invoices as PDFs and checks the text, layout, fonts and QR code
 * that come back out. initTestCase fills the back end once and keeps the requests it reads in one
 * shared list; the tests pick from it by id, change copies where needed, and send them through
 * build to get a readable file. The printing service and the interface language are shared by the
 * whole process, so a test that switches one has to put it back. ZX_USE_UTF8 has to precede the
 * ZXing header, since it makes the reader return its text as UTF-8 std::string.
 */
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "../services/store_service_fixture.h"
#include "extensions/my_string.h"
#include "printing/invoice_printing_service_ext.h"
#include "printing/pdf/pdf_document.h"
#include "printing/printing_service.h"
#include "shared/share_dialog.h"
#include "tests/support/desktop_share.h"
#include "tests/support/poppler_tools.h"
#include "utils/app_settings.h"
#include "utils/assets.h"
#include "utils/local_s.h"
#include "utils/unit.h"

using namespace Qt::Literals::StringLiterals;
using engine::db::WriteKind;
using Requests = QList<ProductRequest>;

namespace {

// English is also the interface language while documents are built, so amounts read 2,000.00 even
// in a French or Arabic document.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kFrench(QLocale::French, QLocale::France);
const QLocale kArabic(QLocale::Arabic, QLocale::Algeria);

// The price is for a quantity of one Piece, the same basis the requests use, so a line amount is
// simply price times quantity.
Product product(const QString& id, const QString& name, double price) {
    return Product{.id = id,
                   .name = name,
                   .storeId = u"s1"_s,
                   .currency = u"DZD"_s,
                   .prices = {Price{.value = price, .quantity = 1, .unit = u"Piece"_s}}};
}

// The RC differs from the store's number, which starts with 16, so a test can tell whose RC is on
// the page.
Client client(const QString& id, const QString& first, const QString& last) {
    return Client{.id = id, .storeID = u"s1"_s, .firstName = first, .lastName = last, .rc = u"RC-C7"_s};
}

// A request of the client for the product as the request editor writes it.
ProductRequest request(const QString& id, const QString& clientId, const QString& displayName,
                       const QString& productId, double price, Number quantity) {
    ProductRequest made;
    made.id = id;
    made.productId = productId;
    made.storeId = u"s1"_s;
    made.clientId = clientId;
    made.currency = u"DZD"_s;
    made.displayName = displayName;
    made.price = Price{.value = price, .quantity = 1, .unit = u"Piece"_s};
    made.setQuantity(quantity);
    return made;
}

// Compatibility forms folded (Arabic presentation forms back to letters),
// the direction marks pdftotext puts around runs and the vowel marks, which
// it may give after the next letter, left out, blanks simplified.
QString normalized(const QString& text) {
    // Composing comes first on purpose: an e followed by a separate accent becomes one letter here
    // and survives the removal of loose marks below. The same step turns no-break spaces into
    // plain ones. Expected text with vowel marks or special forms has to pass through this
    // function too, or it can't match.
    QString folded = text.normalized(QString::NormalizationForm_KC);
    folded.removeIf([](QChar c) {
        return c.category() == QChar::Other_Format || c.category() == QChar::Mark_NonSpacing;
    });
    // Line breaks become single blanks, so a phrase wrapped between two words is still found,
    // while a word broken in the middle is not.
    return folded.simplified();
}

// The text of one page, or of all of them when page is 0.
QString pageText(const testing::PopplerFile& file, int page = 0) {
    // Pages count from 1, which leaves 0 free to mean the whole file.
    if (page == 0) return normalized(file.text());
    // The same number as first and last page limits the output to that page.
    return normalized(file.text({u"-f"_s, QString::number(page), u"-l"_s, QString::number(page)}));
}

// Where a word starts across the first page, in points from the left; -1 when it is not there.
double wordLeft(const testing::PopplerFile& file, const QString& word) {
    // With -bbox pdftotext writes one word element for each word, with its edges in points. The
    // expression takes the left edge and the word's text, and the first match in output order
    // wins.
    const QString html = file.text({u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s});
    static const QRegularExpression box(QStringLiteral("<word xMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    for (auto match = box.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        // Both sides are normalized, so direction marks around an Arabic run don't hide a word.
        if (normalized(found.captured(2)) == normalized(word)) return found.captured(1).toDouble();
    }
    // No word can start at a negative place, but -1 still passes a test for "left of the middle",
    // so callers asking that have to check for it first.
    return -1;
}

}  // namespace

// The invoice and the proforma invoice of requests read from a whole
// temporary back end, written to real PDFs and read back with poppler's
// tools and a QR code reader.
class InvoiceDocumentTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::StoreServiceFixture> fixture;
    // Filled once in initTestCase and shared by all tests. They work on copies, so a changed price
    // or client doesn't reach the next test.
    Requests stored;

    static PrintingService& service() { return PrintingService::instance(); }

    // Changes the interface language for the whole process, both the locale and the translations.
    // Callers that switch away from English go back to it themselves.
    static void useInterfaceLanguage(const QLocale& locale) {
        LocalS::locale().add(locale);
        LocalS::translationLoader(locale);
    }

    // The fixture's request by id, as the back end gave it.
    ProductRequest read(const QString& id) const {
        for (const ProductRequest& request : stored)
            if (request.id == id) return request;
        // An unknown id ends the test here instead of giving an invoice with a line too few.
        throw std::runtime_error("no request " + id.toStdString());
    }
    // Keeps the order of the ids, which the tests on page order and row order rely on.
    Requests read(const QStringList& ids) const {
        Requests found;
        for (const QString& id : ids) found << read(id);
        return found;
    }

    // The one way from requests to a readable file for tests that don't go through the share
    // dialog. The language defaults to English and the format to A4.
    static testing::PopplerFile build(const Requests& requests, bool proforma,
                                      const QLocale& language = kEnglish,
                                      const MyPdfPageFormat& format = MyPdfPageFormat::a4) {
        // The service's translator has to hold the language before the page is built; the language
        // argument below doesn't replace this step. Loading it on each call also keeps a test from
        // inheriting the language of the one before.
        testing::awaitTask(service().loadLocale(language));
        return testing::PopplerFile(
            InvoicePrintingServiceExt::req2PDFInvoicePage(service(), requests, format, proforma, language)
                .save());
    }

private slots:
    void initTestCase() {
        fixture = std::make_unique<testing::StoreServiceFixture>();
        // Set before anything is translated or printed, as later steps read from the assets.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        useInterfaceLanguage(kEnglish);

        // The base fields of store s1, extended with what an invoice prints. The rate of 19 is the
        // one behind every taxed total in these tests.
        QVariantMap storeFields = testing::StoreServiceFixture::storeFields(u"s1"_s, u"Feu Stop"_s);
        storeFields.insert(u"tva"_s, 19.0);
        storeFields.insert(u"rc"_s, u"16/00-1234567B21"_s);
        storeFields.insert(u"nif"_s, u"000216123456789"_s);
        storeFields.insert(u"activity"_s, u"Fire safety"_s);
        storeFields.insert(u"socialCapital"_s, u"1 000 000 DA"_s);
        // Merge adds these fields to the store's record, while the products, clients and requests
        // below are written whole with Set. All of it goes out as one batch.
        engine::db::Batch batch{{WriteKind::Merge, u"stores/s1"_s, storeFields}};
        for (const Product& made :
             {product(u"p1"_s, u"ABC 6 kg"_s, 1000), product(u"p2"_s, u"CO2 2 kg"_s, 500)})
            batch.append({WriteKind::Set, made.path(), made.json().toMap()});
        for (const Client& made :
             {client(u"cA"_s, u"Nadia"_s, u"Kaci"_s), client(u"cB"_s, u"Samir"_s, u"Bouzid"_s)})
            batch.append({WriteKind::Set, u"stores/s1/clients/"_s + made.id, made.json().toMap()});
        // rA1, rB and rA2 put client B between two requests of client A, for the grouping test.
        // rM1 and rM2 have prices whose products end on half a cent, for the rounding test.
        for (ProductRequest made : {request(u"rA1"_s, u"cA"_s, u"Nadia Kaci"_s, u"p1"_s, 1000, 2),
                                    request(u"rB"_s, u"cB"_s, u"Samir Bouzid"_s, u"p1"_s, 700, 1),
                                    request(u"rA2"_s, u"cA"_s, u"Nadia Kaci"_s, u"p2"_s, 500, 1),
                                    request(u"rM1"_s, u"cA"_s, u"Nadia Kaci"_s, u"p1"_s, 33.33, 2.5),
                                    request(u"rM2"_s, u"cA"_s, u"Nadia Kaci"_s, u"p2"_s, 1.005, 1)})
            batch.append({WriteKind::Set, made.path(), made.json().toMap()});
        // The data has to be there before the owner signs in and the requests are read back.
        fixture->commitOutside(batch);
        QVERIFY(fixture->signInAs(u"owner"_s));

        stored = testing::awaitTask(
            StoreService::getRequestsWithIDs({u"rA1"_s, u"rB"_s, u"rA2"_s, u"rM1"_s, u"rM2"_s}));
        QCOMPARE(stored.size(), 5);
        // Each request has to arrive with its store, client and product attached, since the
        // invoices take names and the tax rate from them. A gap here would otherwise show up later
        // as a puzzling layout failure.
        for (const ProductRequest& made : stored) QVERIFY(made.store() && made.client() && made.prod());
        // Loaded once for all tests, before the first document is built.
        testing::awaitTask(service().loadFont());
    }

    void cleanupTestCase() {
        useInterfaceLanguage(kEnglish);
        fixture.reset();
    }

    // 1000 × 2 + 500 × 1 at the store's 19 %: the sums in full, and the
    // gross amount in words in the document's language.
    void invoiceAddsUpAndSpellsTheGrossAmount_data() {
        QTest::addColumn<QLocale>("language");
        // The first label is also the start of the PDF title, so the document's name has to stay
        // in front.
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("words");
        QTest::newRow("English") << kEnglish << QStringList{u"Invoice"_s, u"Before tax"_s, u"Gross amount"_s}
                                 << u"two thousand nine hundred seventy-five Algerian dinars"_s;
        QTest::newRow("French") << kFrench << QStringList{u"Facture"_s, u"Montant HT"_s, u"Montant TTC"_s}
                                << u"deux mille neuf cent soixante-quinze dinars algériens"_s;
        QTest::newRow("Arabic") << kArabic << QStringList{u"فاتورة"_s, u"المبلغ الإجمالي"_s}
                                << u"ألفين وتسعة مائة وخمسة وسبعون دينارًا جزائريًا"_s;
    }
    void invoiceAddsUpAndSpellsTheGrossAmount() {
        QFETCH(QLocale, language);
        QFETCH(QStringList, labels);
        QFETCH(QString, words);
        const testing::PopplerFile file = build(read({u"rA1"_s, u"rA2"_s}), false, language);
        // Two short lines fit on one page, so the text of the whole file is the text of that page.
        QCOMPARE(file.info().value(u"Pages"_s), u"1"_s);
        const QString text = pageText(file);
        // Amounts keep the interface's form, in full.
        for (const QString& amount : {u"2,000.00"_s, u"500.00"_s, u"2,500.00"_s, u"475.00"_s, u"2,975.00"_s})
            QVERIFY2(text.contains(amount), qPrintable(amount + u" missing in: "_s + text));
        // 2.98K is how 2,975 would read in shortened form, which has no place on an invoice.
        QVERIFY2(!text.contains(u"2.98K"_s), qPrintable(text));
        for (const QString& label : labels) QVERIFY2(text.contains(normalized(label)), qPrintable(label));
        QVERIFY2(text.contains(normalized(words)), qPrintable(text));
        // Quantities with two decimals.
        QVERIFY(text.contains(u"2.00"_s) && text.contains(u"1.00"_s));
        // The title is the document's name in its own language, then an underscore and a number
        // sign, as in "Facture_#".
        const QString title = file.info().value(u"Title"_s);
        QVERIFY2(title.startsWith(normalized(labels.first()) + u"_#"_s), qPrintable(title));
    }

    // Amounts are worked out in decimal: 33.33 x 2.5 is 83.325, which rounds
    // half away from zero to 83.33 (the binary product would give 83.32).
    void amountsAreRoundedInDecimal_data() {
        QTest::addColumn<bool>("proforma");
        QTest::addColumn<QStringList>("amounts");
        // 1.005 also rounds up, to 1.01. The total adds the rounded lines, 83.33 + 1.01 = 84.34,
        // where the unrounded products would give 84.33.
        QTest::newRow("proforma") << true << QStringList{u"83.33"_s, u"1.01"_s, u"84.34"_s};
        // 84.34 at 19 % is 16.0246 of tax.
        QTest::newRow("invoice") << false
                                 << QStringList{u"83.33"_s, u"1.01"_s, u"84.34"_s, u"16.02"_s, u"100.36"_s};
    }
    // The tax is rounded before it is added: 84.34 + 16.02 = 100.36. Taxing the unrounded 84.33
    // instead would give 100.35.
    void amountsAreRoundedInDecimal() {
        QFETCH(bool, proforma);
        QFETCH(QStringList, amounts);
        const QString text = pageText(build(read({u"rM1"_s, u"rM2"_s}), proforma));
        for (const QString& amount : amounts)
            QVERIFY2(text.contains(amount), qPrintable(amount + u" missing in: "_s + text));
        QVERIFY2(!text.contains(u"83.32"_s), qPrintable(text));
    }

    // Every unit of the catalogue in the narrow unit column (and after the
    // unit price) reads as whole words: a long name shrinks, never breaks.
    void noUnitBreaksInsideAWord_data() {
        QTest::addColumn<QLocale>("language");
        QTest::newRow("English") << kEnglish;
        QTest::newRow("French") << kFrench;
        QTest::newRow("Arabic") << kArabic;
    }
    void noUnitBreaksInsideAWord() {
        QFETCH(QLocale, language);
        const QList<SubUnit> catalogue = LocalS::readUnits();
        // An empty catalogue would let the loops below pass without a single check.
        QVERIFY(!catalogue.isEmpty());
        for (const SubUnit& group : catalogue) {
            for (const Unit& unit : group.value) {
                // A fresh copy for each unit, with only the unit of its price replaced.
                ProductRequest made = read(u"rA1"_s);
                made.price.unit = unit.name;
                // The expected name is translated through the interface language, so that is
                // switched just for this lookup. English is back before the document is built, as
                // in the other tests.
                useInterfaceLanguage(language);
                const QString name = normalized(MyString::tr(unit.name));
                useInterfaceLanguage(kEnglish);
                // Once after the unit price, once in the unit column.
                const QString text = pageText(build({made}, true, language));
                // A break inside the name leaves a blank in the middle of a word, and that place
                // no longer counts. A name of several words may still wrap between them.
                QVERIFY2(text.count(name) >= 2, qPrintable(name + u" is broken in: "_s + text));
            }
        }
    }

    void proformaShowsOneUntaxedTotal() {
        // The same two requests as in the invoice test: 2,000 + 500 = 2,500, this time with no tax
        // on top.
        const testing::PopplerFile file = build(read({u"rA1"_s, u"rA2"_s}), true);
        const QString text = pageText(file);
        QVERIFY2(text.contains(u"Proforma Invoice"_s), qPrintable(text));
        QVERIFY(text.contains(u"2,500.00"_s));
        QVERIFY(text.contains(u"two thousand five hundred Algerian dinars"_s));
        // Neither the tax labels nor the amounts a 19 % rate would produce, 475 and 2,975, may
        // appear.
        for (const QString& absent :
             {u"Before tax"_s, u"Total VAT"_s, u"Gross amount"_s, u"475.00"_s, u"2,975.00"_s})
            QVERIFY2(!text.contains(absent), qPrintable(absent));
        // Only the part before the first underscore is compared, which leaves the request codes
        // out.
        QCOMPARE(file.info().value(u"Title"_s).section(u'_', 0, 0), u"Proforma Invoice"_s);
    }

    // Clients A, B, A: A's two requests on the first page in list order, B's on the second.
    void eachClientHasPagesOfItsOwn() {
        const testing::PopplerFile file = build(read({u"rA1"_s, u"rB"_s, u"rA2"_s}), false);
        QCOMPARE(file.info().value(u"Pages"_s), u"2"_s);
        const QString first = pageText(file, 1);
        QVERIFY(first.contains(u"Nadia Kaci"_s) && !first.contains(u"Samir"_s));
        // Checked on its own because a missing name gives -1, which would pass the order check
        // below as the smaller position.
        QVERIFY(first.indexOf(u"ABC 6 kg"_s) >= 0);
        QVERIFY(first.indexOf(u"ABC 6 kg"_s) < first.indexOf(u"CO2 2 kg"_s));
        // Each page has its own totals: client A's 2,500 plus 475, without client B's 700.
        QVERIFY(first.contains(u"2,975.00"_s));
        const QString second = pageText(file, 2);
        QVERIFY(second.contains(u"Samir Bouzid"_s) && !second.contains(u"Nadia"_s));
        // 700 at 19 %.
        QVERIFY2(second.contains(u"833.00"_s), qPrintable(second));
        QVERIFY(!second.contains(u"CO2 2 kg"_s));
    }

    // Items that do not fit go on to further pages, their header row
    // repeated, and the totals come after the last item.
    void aLongInvoiceContinuesWithTheTotalsOnTheLastPage() {
        Requests many;
        // Sixty copies of one request with ids of their own, rA1-1 to rA1-60, so no two entries
        // share an id.
        for (int i = 1; i <= 60; ++i) many << read(u"rA1"_s).copyWith({.id = u"rA1-%1"_s.arg(i)});
        const testing::PopplerFile file = build(many, false);
        const int pages = file.info().value(u"Pages"_s).toInt();
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        int rows = 0;
        for (int page = 1; page <= pages; ++page) {
            const QString text = pageText(file, page);
            // Counted page by page and summed, so a row lost or printed twice at a page break
            // changes the total of 60.
            rows += int(text.count(u"ABC 6 kg"_s));
            QVERIFY2(text.contains(u"Designation"_s), qPrintable(u"no header row on page %1"_s.arg(page)));
            QVERIFY(text.contains(u"All Rights Reserved"_s));
            // Both directions at once: the totals have to be on the last page and on no earlier
            // one.
            QCOMPARE(text.contains(u"Gross amount"_s), page == pages);
        }
        QCOMPARE(rows, 60);
        // 60 × 2,000 at 19 %.
        QVERIFY(pageText(file, pages).contains(u"142,800.00"_s));
        QVERIFY(pageText(file, 1).contains(u"Nadia Kaci"_s));
    }

    // One invoice page never adds up two currencies; two clients in two currencies are two pages.
    void currenciesAreNeverMixedOnAPage_data() {
        QTest::addColumn<QString>("secondClient");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same client") << u"cA"_s << true;
        QTest::newRow("other client") << u"cB"_s << false;
    }
    void currenciesAreNeverMixedOnAPage() {
        QFETCH(QString, secondClient);
        QFETCH(bool, refused);
        // Moves client B's request to the row's client and to euros; the other request stays with
        // client A in dinars.
        const ProductRequest euros = read(u"rB"_s).copyWith({.clientId = secondClient, .currency = u"EUR"_s});
        const Requests requests{read(u"rA1"_s), euros};
        try {
            const testing::PopplerFile file = build(requests, false);
            // Reached only when build didn't throw, so a row that expects a refusal fails here.
            QVERIFY2(!refused, "mixed currencies were added up");
            QCOMPARE(file.info().value(u"Pages"_s), u"2"_s);
            // The second page spells its own currency in words, not that of the first page.
            QVERIFY(pageText(file, 2).contains(u"euros"_s));
        } catch (const std::runtime_error& error) {
            // A row that expects a document fails here with the thrown message, so the reason
            // shows in the test output.
            QVERIFY2(refused, error.what());
            const QString message = QString::fromUtf8(error.what());
            // The message has to name the currencies, so the user can see which requests don't go
            // together.
            QVERIFY2(message.contains(u"different currencies (DZD, EUR)"_s), error.what());
        }
    }

    // A store with no address, phone or e-mail, or none at all, still prints.
    void aStoreWithLittleOrNothingStillPrints_data() {
        QTest::addColumn<bool>("withStore");
        QTest::addColumn<QString>("name");
        QTest::newRow("bare store") << true << u"Feu Stop"_s;
        // With no store at all, the invoice prints the placeholder "Store Name".
        QTest::newRow("no store") << false << u"Store Name"_s;
    }
    void aStoreWithLittleOrNothingStillPrints() {
        QFETCH(bool, withStore);
        QFETCH(QString, name);
        const ProductRequest full = read(u"rA1"_s);
        // Works on a copy of the store. A phone number is set, while address, e-mail and social
        // capital are emptied.
        Store store = *full.store();
        store.phone = {u"0555 12 34 56"_s};
        store.address = Address::empty();
        store.email.clear();
        store.socialCapital.reset();
        // The stored request with its client and product, and the store or none.
        ProductRequest bare = ProductRequest::fromJson(ProductRequest(full).json().toMap())
                                  .copyWith({.client = full.client(), .prod = full.prod()});
        // The trip through JSON above gives a request with no store attached, so without this call
        // the second row really prints without one.
        if (withStore) bare.setStore(store);
        const QString text = pageText(build({bare}, false));
        QVERIFY2(text.contains(name), qPrintable(text));
        // Empty fields have to drop out with their labels, not leave a label with nothing behind
        // it.
        QVERIFY(!text.contains(u"Email"_s) && !text.contains(u"Social Capital"_s));
        // At the store's rate, or 19 % without one: 2,000 + 380.
        QVERIFY(text.contains(u"2,380.00"_s));
        QVERIFY(text.contains(u"two thousand three hundred eighty Algerian dinars"_s));
        // The 16 matters: it starts the store's RC number, while the client's own RC may still be
        // printed.
        if (!withStore) QVERIFY(!text.contains(u"RC: 16"_s));
    }

    // Every face is embedded, and the footer's QR code reads back at level H.
    void fontsAreEmbeddedAndTheQrCodeReads() {
        // An Arabic document, so the Arabic face has to be among the embedded fonts.
        const testing::PopplerFile file = build(read({u"rA1"_s, u"rA2"_s}), false, kArabic);
        const QList<testing::PopplerFile::Font> fonts = file.fonts();
        QVERIFY(!fonts.isEmpty());
        QStringList names;
        for (const auto& font : fonts) {
            QVERIFY2(font.embedded, qPrintable(font.name));
            names << font.name;
        }
        QVERIFY2(names.join(u' ').contains(u"NotoSansArabic"_s), qPrintable(names.join(u' ')));

        // Rendered at 300 dpi so that the modules of the small code are large enough to read.
        const QImage page = file.render(1, 300);
        // The view only points into the image, so the page has to outlive it. Lum reads one byte
        // for each pixel, and the row length is passed because QImage may pad its rows.
        const ZXing::ImageView view(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum,
                                    int(page.bytesPerLine()));
        const ZXing::Result result =
            ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
        QVERIFY2(result.isValid(), "no QR code found");
        QCOMPARE(QString::fromStdString(result.text()), u"https://"_s + AppSettings::webDomain());
        // The level is read from the code itself, so this checks what was printed and not what was
        // asked for.
        QCOMPARE(QString::fromStdString(result.ecLevel()), u"H"_s);
    }

    // Shared before any preview made it: built for the stored format in the
    // language the printing service's translator holds.
    void shareBuildsForTheStoredFormatInTheLoadedLanguage() {
        testing::DesktopShare share;
        // No format is passed to the share call, so the A5 stored here has to be the one used.
        service().pageFormat.add(MyPdfPageFormat::a5);
        testing::awaitTask(service().loadLocale(kFrench));
        const Requests requests = read({u"rA1"_s, u"rA2"_s});
        // The task runs until it waits for the dialog, and finishes only once that is closed.
        // Awaiting it here would therefore wait forever; it is kept and awaited after the close
        // button.
        QCoro::Task<> sharing =
            InvoicePrintingServiceExt::shareProductRequestInvoice(service(), requests, std::nullopt, true);
        ShareDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The test gets no pointer to the dialog, so it looks through the top-level
                // windows until a visible one turns up.
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* shown = qobject_cast<ShareDialog*>(widget); shown && shown->isVisible())
                        dialog = shown;
                return dialog != nullptr;
            },
            10000));
        // The file name joins the codes of both requests with a comma, after the document's name
        // in the loaded language.
        const QString name = u"Facture proforma_"_s + requests[0].displayCode() + u", "_s +
                             requests[1].displayCode() + u".pdf"_s;
        QCOMPARE(dialog->findChild<QLabel*>(u"shareSubtitle"_s)->text(), name);
        // Has to live until the saved file has been read, since the folder is removed with this
        // object.
        QTemporaryDir saved;
        dialog->saveButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return dialog->fileDialog() && dialog->fileDialog()->isVisible(); }));
        dialog->fileDialog()->selectFile(saved.filePath(u"shared.pdf"_s));
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog->fileDialog(), "accept");
        // The saved path is set only after the file dialog is accepted, so the dialog isn't closed
        // before that.
        QVERIFY(QTest::qWaitFor([&] { return dialog->savedPath().has_value(); }));
        dialog->closeButton()->click();
        testing::awaitTask(std::move(sharing));
        // The service is shared, so the stored format goes back to A4 for whatever runs next.
        service().pageFormat.add(MyPdfPageFormat::a4);

        QFile file(saved.filePath(u"shared.pdf"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const testing::PopplerFile shared(file.readAll());
        // A5 is 148 x 210 mm, which is 419.528 x 595.276 points.
        QVERIFY2(shared.info().value(u"Page size"_s).startsWith(u"419.528 x 595.276"_s),
                 qPrintable(shared.info().value(u"Page size"_s)));
        const QString text = pageText(shared);
        QVERIFY2(text.contains(u"Facture proforma"_s), qPrintable(text));
        // The proforma total of 2,500 in French words, with no tax added.
        QVERIFY(text.contains(u"deux mille cinq cents dinars algériens"_s));
    }

    // Rows run from the page's start side; the totals keep to the right-hand side.
    void anArabicInvoiceRunsFromTheRight_data() {
        QTest::addColumn<QLocale>("language");
        QTest::addColumn<bool>("storeOnTheRight");
        QTest::newRow("English") << kEnglish << false;
        QTest::newRow("Arabic") << kArabic << true;
    }
    void anArabicInvoiceRunsFromTheRight() {
        QFETCH(QLocale, language);
        QFETCH(bool, storeOnTheRight);
        const testing::PopplerFile file = build(read({u"rA1"_s, u"rA2"_s}), false, language);
        // The page's middle line, in the same points that wordLeft returns.
        const double half = MyPdfPageFormat::a4.width / 2;
        const double store = wordLeft(file, u"Feu"_s);
        // Needed before the comparison: a missing word gives -1, which would count as left and
        // pass the English row.
        QVERIFY(store >= 0);
        QCOMPARE(store > half, storeOnTheRight);
        // The gross amount stands in the right-hand four tenths either way.
        QVERIFY(wordLeft(file, u"din2,975.00"_s) > MyPdfPageFormat::a4.width * 0.6);
        // The items table's first column stays at the left.
        const double designation = wordLeft(file, u"ABC"_s);
        // The lower bound again catches a missing word, which would otherwise pass as lying in the
        // left half.
        QVERIFY(designation >= 0 && designation < half);
    }
};

QTEST_MAIN(InvoiceDocumentTest)
#include "tst_invoice_document.moc"
