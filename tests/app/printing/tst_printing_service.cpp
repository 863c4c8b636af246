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
#include "printing/print_document.h"
#include "printing/printing_service.h"
#include "services/app_services.h"
#include "utils/app_fonts.h"

namespace {

void drainLoop() {
    for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
}

QByteArray assetBytes(const QString& file) {
    QFile asset(Assets::path(file));
    return asset.open(QIODevice::ReadOnly) ? asset.readAll() : QByteArray();
}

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
    void initTestCase() { languages.use("en"); }

    void init() {
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        services = std::make_unique<AppServices>();
    }

    void cleanup() {
        services.reset();
        languages.use("en");
    }

    void loadFontReadsTheThreeDocumentFaces() {
        PrintingService& service = PrintingService::instance();
        QVERIFY(!service.arFontData.isCompleted());
        testing::awaitTask(service.loadFont());
        QCOMPARE(service.arFontData.value(), std::optional(assetBytes(AppFonts::documentArabicFile)));
        QCOMPARE(service.wiseFontData.value(), std::optional(assetBytes(AppFonts::documentHeavyFile)));
        QCOMPARE(service.interFontData.value(), std::optional(assetBytes(AppFonts::documentBodyFile)));
        QVERIFY(!service.arFontData.value()->isEmpty());
        // Without a store logo on its way there is nothing else to wait for.
        QVERIFY(!service.storeLogo.isCompleted());
    }

    void eachFontIsItsOwnFaceFollowedByTheShippedOnes_data() {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QStringList>("fallbacks");
        QTest::newRow("ar") << "ar"
                            << "Noto Sans Arabic" << int(QFont::Normal) << QStringList{"Inter"};
        QTest::newRow("wise") << "wise"
                              << "League Spartan" << int(QFont::Black)
                              << QStringList{"Inter", "Noto Sans Arabic"};
        QTest::newRow("inter") << "inter"
                               << "Inter" << int(QFont::Normal) << QStringList{"Noto Sans Arabic"};
    }

    // Asked before loadFont: the getter reads its face at once.
    void eachFontIsItsOwnFaceFollowedByTheShippedOnes() {
        QFETCH(QString, font);
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(QStringList, fallbacks);
        TAVOK_VERIFY_NO_SYSTEM_FONTS();
        PrintingService& service = PrintingService::instance();
        const QFont made = font == "ar" ? service.ar() : font == "wise" ? service.wise() : service.inter();
        const QRawFont face = QRawFont::fromFont(made);
        QCOMPARE(face.familyName(), family);
        QCOMPARE(face.weight(), weight);
        QCOMPARE(made.families().mid(1), fallbacks);
        const auto& slot = font == "ar"     ? service.arFontData
                           : font == "wise" ? service.wiseFontData
                                            : service.interFontData;
        QVERIFY(slot.isCompleted());
        // A later load keeps the bytes the slot has.
        testing::awaitTask(service.loadFont());
        QCOMPARE(QRawFont::fromFont(font == "ar"     ? service.ar()
                                    : font == "wise" ? service.wise()
                                                     : service.inter())
                     .familyName(),
                 family);
    }

    void loadLocaleLoadsOnceForALanguage() {
        PrintingService& service = PrintingService::instance();
        testing::StreamRecorder<LocaleLoadingStatus> statuses(service.localManagerStatus().stream());
        testing::awaitTask(service.loadLocale(LocalS::supportedLocales()[2]));
        QCOMPARE(MyTranslator::tr(*service.localManager, "Share"), QStringLiteral("Partager"));
        drainLoop();
        const std::vector<LocaleLoadingStatus> once{LocaleLoadingStatus::loading,
                                                    LocaleLoadingStatus::loaded};
        QCOMPARE(statuses.values(), once);
        // Already those translations: nothing is loaded again.
        testing::awaitTask(service.loadLocale(LocalS::supportedLocales()[2]));
        drainLoop();
        QCOMPARE(statuses.values(), once);
        // The interface keeps its own language.
        QCOMPARE(MyString::tr("Share"), QStringLiteral("Share"));
    }

    void loadLocaleWithoutALanguageTakesTheInterfaces() {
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
        QCOMPARE(service.documentTitle("Proforma Invoice", {first, second}),
                 "Facture proforma_" + first.displayCode() + ", " + second.displayCode());
        QVERIFY(first.displayCode() != second.displayCode());
    }

    void fileNamesFitInTwoHundredBytes_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("short") << "Invoice_#1A2B"
                               << "Invoice_#1A2B.pdf";
        const QString exact = QString(196, u'a');
        QTest::newRow("196 bytes") << exact << exact + ".pdf";
        QTest::newRow("197 bytes") << exact + "b" << exact + ".pdf";
        // Two bytes a letter: the cut falls between two letters.
        const QString arabic = QString(150, QChar(0x0641));
        QTest::newRow("Arabic letters") << arabic << QString(98, QChar(0x0641)) + ".pdf";
        // A letter and its mark stay together.
        const QString marked = QString(1, u'x') + QString(QChar(0x0641)) + QChar(0x064E);
        QTest::newRow("letters with marks") << marked.repeated(60) << marked.repeated(39) + "x" + ".pdf";
    }

    void fileNamesFitInTwoHundredBytes() {
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        const QString made = PrintDocument{title, std::nullopt, {}}.fileName();
        QCOMPARE(made, fileName);
        QVERIFY(made.toUtf8().size() <= PrintDocument::kMaxFileNameBytes);
    }
};

TAVOK_SHIPPED_FONTS_TEST_MAIN(PrintingServiceTest)
#include "tst_printing_service.moc"
