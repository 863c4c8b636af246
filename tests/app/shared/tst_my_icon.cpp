/*
 * Checks how MyIcon tells emoji from font icons and what label each becomes. emoji() returns a
 * variant, either the emoji's text with its pixel size or the icon itself, and widget() builds the
 * QLabel to match.
 */
#include <QLabel>
#include <QtTest>

#include "shared/my_icon.h"
#include "utils/app_fonts.h"
#include "utils/assets.h"

namespace {

// The first counts as emoji by both its family and its package, the second by neither.
const MyIconData kCheck{0x2705, "emoji", "emoji", false};
const MyIconData kMaterialSearch{0xe8b6, "Material Icons", "", false};

}  // namespace

class MyIconTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Assets::setRoot(TAVOK_BUILT_ASSETS); }

    // Either field alone is enough, so each of the first two rows sets just one of them.
    void isEmojiByFamilyOrPackage_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("emoji");
        QTest::newRow("family") << "emoji"
                                << "" << true;
        QTest::newRow("package") << "Noto"
                                 << "emoji" << true;
        QTest::newRow("neither") << "Material Icons"
                                 << "" << false;
    }

    void isEmojiByFamilyOrPackage() {
        QFETCH(QString, family);
        QFETCH(QString, package);
        QFETCH(bool, emoji);
        const MyIconData data{0x2705, family, package, false};
        QCOMPARE(data.isEmoji(), emoji);
        QCOMPARE((MyIcon{data, 30, {}}.isEmoji()), emoji);
        // An icon without any data must answer false.
        QVERIFY(!MyIcon{}.isEmoji());
    }

    // The text is six pixels smaller than the icon: 30 gives 24. Without a size it is 18, as if
    // the icon were 24.
    void emojiIsACentredTextSixSmaller_data() {
        QTest::addColumn<std::optional<int>>("size");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("size 30") << std::optional<int>(30) << 24;
        QTest::newRow("no size") << std::optional<int>() << 18;
    }

    void emojiIsACentredTextSixSmaller() {
        QFETCH(std::optional<int>, size);
        QFETCH(int, pixelSize);
        const MyIcon icon{kCheck, size, {}};
        const auto shown = icon.emoji();
        QCOMPARE(std::get<EmojiText>(shown), (EmojiText{"✅", pixelSize}));

        // The label is made without a parent, so the test has to own it.
        std::unique_ptr<QLabel> label(icon.widget());
        QCOMPARE(label->text(), "✅");
        QCOMPARE(label->font().pixelSize(), pixelSize);
        QCOMPARE(label->font().families().value(0), AppFonts::emojiFamily);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
    }

    void anyOtherIconIsUnchanged() {
        const MyIcon icon{kMaterialSearch, 30, Qt::red};
        const auto shown = icon.emoji();
        QVERIFY(std::holds_alternative<MyIcon>(shown));
        QCOMPARE(std::get<MyIcon>(shown).icon, icon.icon);
        QCOMPARE(std::get<MyIcon>(shown).size, 30);

        std::unique_ptr<QLabel> label(icon.widget());
        QCOMPARE(label->text(), QString(QChar(0xe8b6)));
        QCOMPARE(label->font().pixelSize(), 30);
        // The label is a square of the icon's full size, with nothing taken off.
        QCOMPARE(label->size(), QSize(30, 30));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    }
};

QTEST_MAIN(MyIconTest)
#include "tst_my_icon.moc"
