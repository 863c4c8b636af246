#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include "services/theme_colors.h"
#include "services/theme_text_style.h"
#include "tests/support/shipped_fonts_only.h"
#include "utils/app_fonts.h"
#include "utils/assets.h"

namespace {

// "family weight" of every face the text is set in, sorted.
QStringList facesOf(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont face = run.rawFont();
        const QString name = QStringLiteral("%1 %2").arg(face.familyName()).arg(face.weight());
        if (!faces.contains(name)) faces << name;
    }
    faces.sort();
    return faces;
}

const QStringList kFamilies = {AppFonts::displayFamily, AppFonts::bodyFamily, AppFonts::arabicFamily,
                               AppFonts::iconFamily};

}  // namespace

// The faces the build copies into the assets, seen with no font of the system.
class AppFontsTest : public QObject {
    Q_OBJECT

    QTemporaryDir emptyAssets_;

private slots:
    void initTestCase() {
        TAVOK_VERIFY_NO_SYSTEM_FONTS();
        for (const QString& family : kFamilies)
            QVERIFY2(!QFontDatabase::families().contains(family),
                     qPrintable(family + " is a system font here"));
        // Other faces with Arabic letters compete for the text (Debian's, see tools/packages.sh):
        // only the theme's family list makes the shipped face win.
        for (const char* rival : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/noto/NotoKufiArabic-Regular.ttf",
                                  "/usr/share/fonts/truetype/noto/NotoKufiArabic-Bold.ttf"})
            QVERIFY2(QFontDatabase::addApplicationFont(rival) >= 0, rival);
    }

    void missingFilesAreReportedAndLoadedLater() {
        Assets::setRoot(emptyAssets_.path());
        QCOMPARE(AppFonts::load(), AppFonts::files());
        for (const QString& family : kFamilies) QVERIFY(!QFontDatabase::families().contains(family));

        Assets::setRoot(TAVOK_BUILT_ASSETS);
        QCOMPARE(AppFonts::load(), QStringList());
        for (const QString& family : kFamilies)
            QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family));

        // Every file is in place now: another load has nothing to add, wherever the assets are.
        Assets::setRoot(emptyAssets_.path());
        QCOMPARE(AppFonts::load(), QStringList());
        Assets::setRoot(TAVOK_BUILT_ASSETS);
    }

    void textIsSetInTheShippedFaces_data() {
        QTest::addColumn<TextStyleRole>("role");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("faces");

        const QString arabic = QStringLiteral("الطلبات");
        QTest::newRow("body, Latin") << TextStyleRole::bodyMedium << "Orders 2024"
                                     << QStringList{"Inter 400"};
        QTest::newRow("body, Arabic")
            << TextStyleRole::bodyMedium << arabic << QStringList{"Noto Sans Arabic 400"};
        QTest::newRow("body, both scripts") << TextStyleRole::bodyLarge << "Orders " + arabic
                                            << QStringList{"Inter 400", "Noto Sans Arabic 400"};
        QTest::newRow("title medium") << TextStyleRole::titleMedium << "Orders" << QStringList{"Inter 600"};
        QTest::newRow("display large")
            << TextStyleRole::displayLarge << "Orders" << QStringList{"League Spartan 700"};
        QTest::newRow("headline small")
            << TextStyleRole::headlineSmall << "Orders" << QStringList{"League Spartan 600"};
        QTest::newRow("display, Arabic in bold")
            << TextStyleRole::displayLarge << arabic << QStringList{"Noto Sans Arabic 700"};
    }

    void textIsSetInTheShippedFaces() {
        QFETCH(TextStyleRole, role);
        QFETCH(QString, text);
        QFETCH(QStringList, faces);
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        QCOMPARE(AppFonts::load(), QStringList());
        QCOMPARE(facesOf(ThemeTextStyle::of(role, ThemeColors::light()).font, text), faces);
    }
};

TAVOK_SHIPPED_FONTS_TEST_MAIN(AppFontsTest)
#include "tst_app_fonts.moc"
