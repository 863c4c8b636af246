/*
 * Checks the parts of the printing service that shape a document before it is printed: fonts, text
 * direction, document language, title and file name. The service keeps font bytes in slots that
 * loadFont fills together and that a font getter can fill alone, and textWidget picks among those
 * fonts by the letters of a text. Fresh services for each test start with empty slots. System
 * fonts are ruled out first, so a face found later comes from the app's own assets. One test goes
 * through to a saved PDF and reads it back with pdffonts and pdftotext.
 */
#include <QFontDatabase>
#include <QRawFont>
#include <QtTest>
#include <memory>

#include "../../support/await_task.h"
#include "../../support/language_switch.h"
#include "../../support/shipped_fonts_only.h"
#include "../../support/stream_recorder.h"
#include "extensions/my_string.h"
#include "models/product_request.h"
#include "printing/pdf/pdf_document.h"
#include "printing/pdf/pdf_flex.h"
#include "printing/pdf/pdf_page.h"
#include "printing/print_document.h"
#include "printing/printing_service.h"
#include "services/app_services.h"
#include "utils/app_fonts.h"

namespace {

// Several passes, because handling one event may post another that a single pass would leave
// waiting.
void drainLoop() {
    for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
}

// A file that cannot be opened gives empty bytes rather than an error, so a caller that compares
// with them has to rule out empty itself.
QByteArray assetBytes(const QString& file) {
    QFile asset(Assets::path(file));
    return asset.open(QIODevice::ReadOnly) ? asset.readAll() : QByteArray();
}

// Sets the id alone, which is enough for the title test to get a display code from it.
ProductRequest requestWithId(const QString& id) {
    ProductRequest request;
    request.id = id;
    return request;
}

}  // namespace

// The printing service's fonts, document language and document titles.
class PrintingServiceTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch languages;
    std::unique_ptr<AppServices> services;

private slots:
    void initTestCase() {
        languages.use("en");
        // Every face found later is one the app added: the screens' faces, as
        // the app has them, and the document faces.
        TAVOK_VERIFY_NO_SYSTEM_FONTS();
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        QCOMPARE(AppFonts::load(), QStringList());
    }

    // Runs before each data row too. The new services bring empty font slots, which the tests of
    // loading rely on.
    void init() {
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        services = std::make_unique<AppServices>();
    }

    void cleanup() {
        services.reset();
        // Some tests switch the interface language; the next one has to start in English again.
        languages.use("en");
    }

    void loadFontReadsTheThreeDocumentFaces() {
        PrintingService& service = PrintingService::instance();
        // Shows that making the services reads no font; the bytes come with loadFont.
        QVERIFY(!service.arFontData.isCompleted());
        testing::awaitTask(service.loadFont());
        QCOMPARE(service.arFontData.value(), std::optional(assetBytes(AppFonts::documentArabicFile)));
        QCOMPARE(service.wiseFontData.value(), std::optional(assetBytes(AppFonts::documentHeavyFile)));
        QCOMPARE(service.interFontData.value(), std::optional(assetBytes(AppFonts::documentBodyFile)));
        // Were the asset missing, both sides of the comparison above could be empty and still
        // agree. This rules that out.
        QVERIFY(!service.arFontData.value()->isEmpty());
        // Without a store logo on its way there is nothing else to wait for.
        QVERIFY(!service.storeLogo.isCompleted());
    }

    void eachFontIsItsShippedFace_data() {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("styleName");
        // The first column is the name of the getter, the other two what the font file says of
        // itself.
        QTest::newRow("ar") << "ar"
                            << "Noto Sans Arabic"
                            << "Regular";
        QTest::newRow("wise") << "wise"
                              << "League Spartan"
                              << "Black";
        QTest::newRow("inter") << "inter"
                               << "Inter"
                               << "Regular";
    }

    // Asked before loadFont: the getter reads its face at once.
    void eachFontIsItsShippedFace() {
        QFETCH(QString, font);
        QFETCH(QString, family);
        QFETCH(QString, styleName);
        PrintingService& service = PrintingService::instance();
        // Calls the getter afresh each time, so the same row can ask before and after loadFont and
        // compare.
        auto make = [&] {
            return font == "ar" ? service.ar() : font == "wise" ? service.wise() : service.inter();
        };
        // QRawFont gives the face Qt really resolved. A QFont would only repeat the family asked
        // for, even when another had been put in its place.
        const QRawFont face = QRawFont::fromFont(make().font(12));
        QCOMPARE(face.familyName(), family);
        QCOMPARE(face.styleName(), styleName);
        const auto& slot = font == "ar"     ? service.arFontData
                           : font == "wise" ? service.wiseFontData
                                            : service.interFontData;
        // The getter alone has filled its slot, without loadFont having run.
        QVERIFY(slot.isCompleted());
        // A later load keeps the bytes the slot has.
        testing::awaitTask(service.loadFont());
        // Builds a font from the slot's bytes and expects the getter to give an equal one, so text
        // laid out before the full load and text laid out after it share one face.
        QVERIFY(make() == PdfFont::fromData(*slot.value()));
    }

    void textsTakeTheirFontAndDirectionFromTheirLetters_data() {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("text");
        // An empty name here means that no font is handed to textWidget; the next column is the
        // font the text must end up with.
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("used");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("Latin in wise") << "en"
                                       << "FIRE STOP"
                                       << "wise"
                                       << "wise" << Qt::LeftToRight;
        // Arabic letters override the font the caller gave: wise is asked for, ar is used, and the
        // text runs right to left.
        QTest::newRow("Arabic in wise") << "en"
                                        << "شهادة الفحص"
                                        << "wise"
                                        << "ar" << Qt::RightToLeft;
        // Arabic decides for a mixed text as well, although this one starts with a Latin word and
        // the interface is English.
        QTest::newRow("mixed, no font") << "en"
                                        << "Facture فاتورة #1A2B"
                                        << ""
                                        << "ar" << Qt::RightToLeft;
        // The mirror case: Latin letters run left to right even in an Arabic interface.
        QTest::newRow("Latin, no font") << "ar"
                                        << "Invoice #1A2B"
                                        << ""
                                        << "inter" << Qt::LeftToRight;
        // Without letters there is nothing to go by, so the direction falls back to the interface
        // language. With no font given, inter is used.
        QTest::newRow("empty, English interface") << "en"
                                                  << ""
                                                  << ""
                                                  << "inter" << Qt::LeftToRight;
        // An empty text keeps the given font, here wise, and takes only its direction from the
        // Arabic interface.
        QTest::newRow("empty, Arabic interface") << "ar"
                                                 << ""
                                                 << "wise"
                                                 << "wise" << Qt::RightToLeft;
    }

    void textsTakeTheirFontAndDirectionFromTheirLetters() {
        QFETCH(QString, interface);
        QFETCH(QString, text);
        QFETCH(QString, given);
        QFETCH(QString, used);
        QFETCH(Qt::LayoutDirection, direction);
        languages.use(interface);
        PrintingService& service = PrintingService::instance();
        // An empty name gives no font at all. The used column always names one, so the checks
        // below may dereference the result.
        auto named = [&](const QString& name) -> std::optional<PdfFont> {
            if (name == "ar") return service.ar();
            if (name == "wise") return service.wise();
            if (name == "inter") return service.inter();
            return std::nullopt;
        };
        PdfTextStyle style;
        style.fontSize = 9;
        // textWidget returns a general element; the cast gives null if it is anything but a text,
        // which the next check catches before use.
        const auto element = std::dynamic_pointer_cast<const PdfText>(
            service.textWidget(text, style, named(given), PdfTextAlign::end));
        QVERIFY(element);
        QCOMPARE(element->text(), text);
        QVERIFY(element->style().font == named(used));
        // Choosing the font must leave the rest of the caller's style as it was.
        QCOMPARE(element->style().fontSize, 9.0);
        QCOMPARE(element->options().direction, std::optional(direction));
        QCOMPARE(element->options().align, PdfTextAlign::end);
        // The other shipped faces stand behind it, never a system one.
        QVERIFY(!element->style().fontFallback.isEmpty());
        // The chosen font itself is not listed again among its fallbacks.
        QVERIFY(!element->style().fontFallback.contains(*named(used)));
    }

    void aTextInTheDocumentFontsIsEmbeddedAndReadsBack() {
        PrintingService& service = PrintingService::instance();
        testing::awaitTask(service.loadFont());
        const QString latin = QStringLiteral("Invoice #1A2B");
        const QString arabic = QStringLiteral("فاتورة رقم");
        PdfDocument document;
        // Three texts that need three faces: Latin without a font, Arabic without a font, and a
        // heading in wise.
        document.addPage(
            PdfPage(PdfPageSetup{}, pdfColumn({service.textWidget(latin), service.textWidget(arabic),
                                               service.textWidget("FIRE STOP", {}, service.wise())})));
        QTemporaryDir dir;
        QFile file(dir.filePath("texts.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document.save());
        // Closed before the tools start, so that buffered bytes are on disk when they open the
        // file.
        file.close();

        QProcess fonts;
        fonts.start("pdffonts", {file.fileName()});
        QVERIFY(fonts.waitForFinished(10000));
        const QString embedded = QString::fromUtf8(fonts.readAllStandardOutput());
        // Looks for a row of the pdffonts table with the face's name and a yes among its columns.
        // Leading text such as a subset tag does not matter, a style suffix is covered by the
        // non-space run, and the dot stops at the line end, so the yes cannot come from another
        // face's row.
        for (const char* face : {"NotoSansArabic", "Inter", "LeagueSpartan"})
            QVERIFY2(embedded.contains(QRegularExpression(QString(face) + "\\S*\\s.*\\syes\\s")),
                     qPrintable(embedded));
        QProcess text;
        text.start("pdftotext", {file.fileName(), "-"});
        QVERIFY(text.waitForFinished(10000));
        // Text extraction can yield Arabic letters in their joined presentation forms. Normalizing
        // to KC turns those back into the plain letters of the source, so the comparison below
        // works.
        const QString extracted =
            QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        QVERIFY2(extracted.contains(latin), qPrintable(extracted));
        QVERIFY2(extracted.contains(arabic), qPrintable(extracted));
    }

    void loadLocaleLoadsOnceForALanguage() {
        PrintingService& service = PrintingService::instance();
        // Listens before the load starts, so the loading status is caught as well as the final
        // one.
        testing::StreamRecorder<LocaleLoadingStatus> statuses(service.localManagerStatus().stream());
        // The third supported locale is French, as the translation checked next shows.
        testing::awaitTask(service.loadLocale(LocalS::supportedLocales()[2]));
        QCOMPARE(MyTranslator::tr(*service.localManager, "Share"), QStringLiteral("Partager"));
        // Statuses may reach the listener through the event loop, so it is drained before they are
        // counted.
        drainLoop();
        const std::vector<LocaleLoadingStatus> once{LocaleLoadingStatus::loading,
                                                    LocaleLoadingStatus::loaded};
        QCOMPARE(statuses.values(), once);
        // Already those translations: nothing is loaded again.
        testing::awaitTask(service.loadLocale(LocalS::supportedLocales()[2]));
        drainLoop();
        // Still the same two statuses. A second load would have added another loading and loaded
        // pair.
        QCOMPARE(statuses.values(), once);
        // The interface keeps its own language.
        QCOMPARE(MyString::tr("Share"), QStringLiteral("Share"));
    }

    void loadLocaleWithoutALanguageTakesTheInterfaces() {
        // Set before the load, because a call without a locale takes the interface language of
        // that moment.
        languages.use("ar");
        PrintingService& service = PrintingService::instance();
        testing::awaitTask(service.loadLocale());
        QCOMPARE(MyTranslator::tr(*service.localManager, "Share"), QStringLiteral("مشاركة"));
    }

    void theTitleIsTheDocumentNameInTheDocumentLanguageAndTheCodes() {
        PrintingService& service = PrintingService::instance();
        testing::awaitTask(service.loadLocale(LocalS::supportedLocales()[2]));
        const ProductRequest first = requestWithId("r1");
        const ProductRequest second = requestWithId("r2");
        // The name is translated with the document's French, not the English interface, then
        // joined by an underscore to the codes, which are separated by a comma and a space.
        QCOMPARE(service.documentTitle("Proforma Invoice", {first, second}),
                 "Facture proforma_" + first.displayCode() + ", " + second.displayCode());
        // If both requests had the same code, the comparison above could not show that each one is
        // named.
        QVERIFY(first.displayCode() != second.displayCode());
    }

    void fileNamesFitInTwoHundredBytes_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("short") << "Invoice_#1A2B"
                               << "Invoice_#1A2B.pdf";
        // The limit of 200 bytes includes the four of the .pdf ending, so 196 are left for the
        // title. This one just fits, and the next row, one letter longer, loses that letter.
        const QString exact = QString(196, u'a');
        QTest::newRow("196 bytes") << exact << exact + ".pdf";
        QTest::newRow("197 bytes") << exact + "b" << exact + ".pdf";
        // Two bytes a letter: the cut falls between two letters.
        const QString arabic = QString(150, QChar(0x0641));
        // 150 letters of two bytes make 300. Of the 196 bytes allowed 98 letters remain, and with
        // the ending the name is exactly 200 bytes long.
        QTest::newRow("Arabic letters") << arabic << QString(98, QChar(0x0641)) + ".pdf";
        // A letter and its mark stay together.
        const QString marked = QString(1, u'x') + QString(QChar(0x0641)) + QChar(0x064E);
        // Each group is an x of one byte, a letter of two and its mark of two, five in all. 39
        // groups take 195 bytes, and the one byte left still holds the next x but not the letter
        // after it.
        QTest::newRow("letters with marks") << marked.repeated(60) << marked.repeated(39) + "x" + ".pdf";
    }

    void fileNamesFitInTwoHundredBytes() {
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        const QString made = PrintDocument{title, std::nullopt, {}}.fileName();
        QCOMPARE(made, fileName);
        // Measured in UTF-8 bytes and not in QString units: the Arabic name has 102 units but 200
        // bytes.
        QVERIFY(made.toUtf8().size() <= PrintDocument::kMaxFileNameBytes);
    }
};

TAVOK_SHIPPED_FONTS_TEST_MAIN(PrintingServiceTest)
#include "tst_printing_service.moc"
