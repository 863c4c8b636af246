/*
 * Checks that an emoji string keeps its whole text beside its first code point, and that it can be
 * drawn as a coloured image. The setup step fixes the language, the asset root and the fonts once,
 * and the later test functions run on that state. The drawing tests look at real pixels, both of
 * the image an awaited task delivers and of the pixmap made directly. Text that leaves no ink has
 * to end the task with an error rather than an image.
 */
#include <QtTest>

#include "shared/emoji_icon_data.h"
#include "tests/support/await_task.h"
#include "tests/support/language_switch.h"
#include "tests/support/shipped_fonts_only.h"
#include "utils/app_fonts.h"
#include "utils/assets.h"

namespace {

// Whether the image holds a pixel in colour (neither grey nor transparent).
bool hasColour(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The alpha limit skips soft edge pixels, and greys have a saturation of 0 or close to
            // it, so a glyph drawn only in black does not count.
            if (pixel.alpha() > 200 && pixel.hsvSaturation() > 80) return true;
        }
    return false;
}

}  // namespace

// Emoji drawn from the colour-emoji face the app ships, with no system font to fall back on.
class EmojiIconDataTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        TAVOK_VERIFY_NO_SYSTEM_FONTS();
        // The failure test below compares with a French message, so the language is set before any
        // test function runs.
        languages_.use("fr");
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        QCOMPARE(AppFonts::load(), QStringList());
    }

    void holdsTheWholeEmojiAndItsFirstCodePoint_data() {
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<uint>("codePoint");
        // This code point is above 0xFFFF and fills two QChars; reading only the first would give
        // 0xD83C.
        QTest::newRow("one code point") << "🏪" << 0x1F3EAu;
        QTest::newRow("with a variation selector") << "☠️" << 0x2620u;
        QTest::newRow("basic plane") << "✅" << 0x2705u;
    }

    void holdsTheWholeEmojiAndItsFirstCodePoint() {
        QFETCH(QString, emoji);
        QFETCH(uint, codePoint);
        const EmojiIconData data(emoji);
        QCOMPARE(data.emoji(), emoji);
        QCOMPARE(uint(data.codePoint), codePoint);
        QVERIFY(data.isEmoji());
        QCOMPARE(data.fontFamily, "emoji");
        QCOMPARE(data.fontPackage, "emoji");
        QVERIFY(!data.matchTextDirection);
    }

    void emojiToImageGivesAPngOfTheLaidOutEmoji() {
        const QImage image = testing::awaitTask(EmojiIconData("🏪").emojiToImage());
        QVERIFY(!image.isNull());
        QVERIFY2(qAbs(image.height() - 65) <= 20, qPrintable(QString::number(image.height())));
        QVERIFY2(image.width() >= 55 && image.width() <= 95, qPrintable(QString::number(image.width())));
        QCOMPARE(image.devicePixelRatio(), 1.0);
        QVERIFY(hasColour(image));
    }

    void anEmojiThatDrawsNothingFails_data() {
        QTest::addColumn<QString>("emoji");
        QTest::newRow("empty") << "";
        // The string is not empty, but a zero-width joiner has no ink, so a check for emptiness
        // alone would miss it.
        QTest::newRow("a joiner alone") << QString(QChar(0x200D));
    }

    void anEmojiThatDrawsNothingFails() {
        QFETCH(QString, emoji);
        try {
            testing::awaitTask(EmojiIconData(emoji).emojiToImage());
            QFAIL("an image of nothing");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString::fromStdString(error.what()), "Une erreur s'est produite");
        }
    }

    void pixmapDrawsTheWholeEmojiInColourAtItsSize() {
        const QPixmap tile = EmojiIconData::pixmap("📦", 40, 2.0);
        QCOMPARE(tile.deviceIndependentSize(), QSizeF(40, 40));
        // At ratio 2.0 the 40 by 40 tile has 80 by 80 device pixels, and the limits below count
        // those.
        const QImage image = tile.toImage();
        QVERIFY(hasColour(image));
        // Nothing is cut off: the ink stays inside the square and fills most of it.
        QRect ink;
        // The union starts from a null rectangle, which takes on the first inked pixel and then
        // grows to the bounding box.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
        QVERIFY2(image.rect().adjusted(1, 1, -1, -1).contains(ink), qPrintable(QDebug::toString(ink)));
        QVERIFY2(ink.width() > 56 && ink.height() > 48, qPrintable(QDebug::toString(ink)));
    }

private:
    testing::LanguageSwitch languages_;
};

TAVOK_SHIPPED_FONTS_TEST_MAIN(EmojiIconDataTest)
#include "tst_emoji_icon_data.moc"
