#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include "tests/support/shipped_fonts_only.h"
#include "utils/app_fonts.h"
#include "utils/app_icons.h"
#include "utils/assets.h"

namespace {

// The glyphs the shaper gives for a text in the icon face.
QList<quint32> shapedGlyphs(const QString& text) {
    QTextLayout layout(text, AppIcons::font(24));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns()) glyphs << run.glyphIndexes();
    return glyphs;
}

}  // namespace

// The icons as glyphs of the icon font the build copies into the assets, seen
// with no font of the system.
class AppIconsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TAVOK_VERIFY_NO_SYSTEM_FONTS();
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        QCOMPARE(AppFonts::load(), QStringList());
    }

    // Each code point is drawn by the shipped font, and is the glyph the font
    // itself names so: the font turns the name, as a ligature, into that glyph.
    void everyIconIsTheGlyphItNames() {
        const QRawFont font(Assets::path(AppFonts::iconFile), 24);
        QVERIFY(font.isValid());
        QCOMPARE(font.familyName(), AppFonts::iconFamily);
        QSet<char16_t> seen;
        for (const AppIcons::Glyph& glyph : AppIcons::all()) {
            const QChar character(glyph.codePoint);
            QVERIFY2(font.supportsCharacter(character), glyph.glyphName);
            const QList<quint32> indexes = font.glyphIndexesForString(character);
            QCOMPARE(indexes.size(), 1);
            QVERIFY2(!font.pathForGlyph(indexes[0]).isEmpty(), glyph.glyphName);
            QCOMPARE(shapedGlyphs(QString::fromLatin1(glyph.glyphName)), indexes);
            QVERIFY2(!seen.contains(glyph.codePoint), glyph.glyphName);
            seen.insert(glyph.codePoint);
        }
        QCOMPARE(AppIcons::codePoint(AppIcons::Name::warningAmber), u'\xf083');
        QCOMPARE(AppIcons::codePoint(AppIcons::windowClose), u'\xe5cd');
    }

    void drawnIconsShowTheirGlyph_data() {
        QTest::addColumn<AppIcons::Name>("name");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("back button") << AppIcons::back << QColor(0x111827) << 35 << 1.0;
        QTest::newRow("drawer button, double density") << AppIcons::drawer << QColor(0xD32F2F) << 24 << 2.0;
        QTest::newRow("window control") << AppIcons::windowMaximize << QColor(0xFF6F00) << 13 << 1.0;
        QTest::newRow("expiry warning") << AppIcons::Name::warningAmber << QColor(0xFFC107) << 30 << 1.0;
    }

    void drawnIconsShowTheirGlyph() {
        QFETCH(AppIcons::Name, name);
        QFETCH(QColor, color);
        QFETCH(int, size);
        QFETCH(qreal, ratio);

        const QPixmap pixmap = AppIcons::pixmap(name, color, size, ratio);
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(size, size));
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size) * ratio);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 0) continue;
                ++inked;
                // Antialiased edges fade the colour, never change it.
                if (pixel.alpha() == 255) QCOMPARE(pixel.rgb(), color.rgb());
            }
        }
        QVERIFY2(inked > image.width(), "the glyph left (almost) nothing on the pixmap");
        QVERIFY2(inked < image.width() * image.height(), "the glyph covers the whole square");
        // The same request is answered from the cache.
        QCOMPARE(AppIcons::pixmap(name, color, size, ratio).cacheKey(), pixmap.cacheKey());
    }

    void differentIconsLookDifferent() {
        const QImage close = AppIcons::pixmap(AppIcons::windowClose, Qt::black, 24).toImage();
        const QImage minimize = AppIcons::pixmap(AppIcons::windowMinimize, Qt::black, 24).toImage();
        const QImage restore = AppIcons::pixmap(AppIcons::windowRestore, Qt::black, 24).toImage();
        QVERIFY(close != minimize);
        QVERIFY(close != restore);
        QVERIFY(minimize != restore);
        // Another colour is another picture.
        QVERIFY(AppIcons::pixmap(AppIcons::windowClose, Qt::red, 24).toImage() != close);
    }

    void iconsCarryBothDensities() {
        const QIcon icon = AppIcons::icon(AppIcons::back, Qt::black, 35);
        QCOMPARE(icon.pixmap(QSize(35, 35), 1.0).size(), QSize(35, 35));
        QCOMPARE(icon.pixmap(QSize(35, 35), 2.0).size(), QSize(70, 70));
    }
};

TAVOK_SHIPPED_FONTS_TEST_MAIN(AppIconsTest)
#include "tst_app_icons.moc"
