/*
 * Checks how page formats behave as values, from the named list and the JSON text they are stored
 * as to the paper chosen in a print dialog. A function ending in _data fills a table, and Qt Test
 * runs its namesake without the suffix once per row. Two comparisons are used: == on the app's
 * format, which ignores orientation, and sameValues, used where sides and margins have to match
 * one by one. Lengths are in points, 72 to the inch.
 */
#include <QtTest>
#include <cmath>
#include <limits>

#include "printing/ext_pdf_page_format.h"
#include "printing/my_pdf_page_format.h"
#include "printing/page_layouts.h"
#include "printing/printing_setting_codecs.h"

using printing_setting_codecs::pageFormatFromText;
using printing_setting_codecs::pageFormatText;

// Test columns carry their values through Qt's meta-type system, so both types are declared here,
// at global scope, before addColumn or QFETCH names them.
Q_DECLARE_METATYPE(MyPdfPageFormat)
Q_DECLARE_METATYPE(PdfPageFormat)

namespace {

// Points in a centimetre, about 28.35, because an inch is 72 points or 2.54 cm.
constexpr double kCm = 72.0 / 2.54;

// Swaps the sides but leaves the margins in their places. The constructor takes top, bottom, left,
// right in that order, and since all are doubles a mix-up would still compile.
MyPdfPageFormat turned(const MyPdfPageFormat& format) {
    return MyPdfPageFormat(format.height, format.width, format.marginTop, format.marginBottom,
                           format.marginLeft, format.marginRight);
}

// Changes nothing but the margins, which is enough to take a format off the named list.
MyPdfPageFormat withMargins(const MyPdfPageFormat& format, double margin) {
    return MyPdfPageFormat(format.width, format.height, margin, margin, margin, margin);
}

}  // namespace

// The page formats of the documents: the named list, its names and size
// texts, the stored JSON form, and the equality that ignores orientation.
class PageFormatsTest : public QObject {
    Q_OBJECT

private slots:
    // The stored column is compared as text, so it fixes the order of the keys and the last digit
    // of each number, not just the values.
    void namedFormats_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cmSize");
        QTest::addColumn<QString>("stored");

        // The numbers come in as text so that an open side can be the bare word null. One margin
        // fills all four places, as %3 stands four times in the pattern.
        auto row = [](const char* name, const char* cmSize, const QString& width, const QString& height,
                      const QString& margin) {
            QTest::newRow(name) << name << cmSize
                                << QStringLiteral(
                                       "{\"width\":%1,\"height\":%2,\"marginBottom\":%3,\"marginLeft\":%3,"
                                       "\"marginRight\":%3,\"marginTop\":%3}")
                                       .arg(width, height, margin);
        };
        // Sizes are shown in whole centimetres: 841.89 points are 29.7 cm and read 30.0. The
        // margin of 56.69 points is 2 cm.
        row("A3", "30.0 X 42.0 cm", "841.8897637795275", "1190.551181102362", "56.69291338582677");
        row("A4", "21.0 X 30.0 cm", "595.275590551181", "841.8897637795275", "56.69291338582677");
        row("A5", "15.0 X 21.0 cm", "419.5275590551181", "595.275590551181", "56.69291338582677");
        // The height is 14.8 cm like the width of A5, yet its last digits differ, and the text
        // comparison needs them exactly so. The margin here is 1 cm, and 10.5 cm reads 11.0.
        row("A6", "11.0 X 15.0 cm", "297.6377952755906", "419.52755905511816", "28.346456692913385");
        // Whole numbers keep their .0 because the reader refuses an integer such as 595 as a side.
        row("Letter", "22.0 X 28.0 cm", "612.0", "792.0", "72.0");
        row("Legal", "22.0 X 36.0 cm", "612.0", "1008.0", "72.0");
        // An open side is kept as null, so roll paper reads back as it was.
        row("Roll57", "6.0 X Infinity cm", "161.5748031496063", "null", "14.173228346456694");
        row("Roll80", "8.0 X Infinity cm", "226.7716535433071", "null", "14.173228346456694");
        row("Undefined", "Infinity X Infinity cm", "null", "null", "0.0");
    }

    void namedFormats() {
        QFETCH(QString, name);
        QFETCH(QString, cmSize);
        QFETCH(QString, stored);

        // The iterator is used after these calls and compared with the end of a further one, so
        // values() has to refer to one lasting list.
        const auto named = std::find_if(MyPdfPageFormat::values().begin(), MyPdfPageFormat::values().end(),
                                        [&](const auto& entry) { return entry.first == name; });
        // A failed QVERIFY leaves the function, so the end iterator is not dereferenced below.
        QVERIFY(named != MyPdfPageFormat::values().end());
        const MyPdfPageFormat& format = named->second;
        QCOMPARE(format.name(), name);
        // The name is found for a turned page too, as 29.7 x 21 cm is still A4.
        QCOMPARE(turned(format).name(), name);
        QCOMPARE(format.cmSize(), cmSize);
        QCOMPARE(pageFormatText(format), stored);
        // Compared with sameValues because == would also accept a format read back with its sides
        // swapped.
        QVERIFY(pageFormatFromText(stored).sameValues(format));
    }

    void theListKeepsItsOrder() {
        QStringList names;
        for (const auto& [name, format] : MyPdfPageFormat::values()) names << name;
        QCOMPARE(names,
                 QStringList({"A3", "A4", "A5", "A6", "Letter", "Legal", "Roll57", "Roll80", "Undefined"}));
    }

    // A name needs the margins as well as the sides: A4 is listed with 2 cm and A6 with 1 cm, so
    // exchanging the two margins leaves both unnamed.
    void formatsOfNoNameAreStandard() {
        QCOMPARE(withMargins(MyPdfPageFormat::a4, 1.0 * kCm).name(), QStringLiteral("Standard"));
        QCOMPARE(withMargins(MyPdfPageFormat::a6, 2.0 * kCm).name(), QStringLiteral("Standard"));
        QCOMPARE(MyPdfPageFormat(100, 200).name(), QStringLiteral("Standard"));
    }

    void sizeTextFollowsTheOrientation() {
        QCOMPARE(MyPdfPageFormat::a4.landscape().cmSize(), QStringLiteral("30.0 X 21.0 cm"));
    }

    void theAppsFormatIgnoresOrientationThePlainOneDoesNot() {
        const MyPdfPageFormat portrait = MyPdfPageFormat::a4;
        const MyPdfPageFormat landscape = portrait.landscape();
        QVERIFY(portrait == landscape);
        QVERIFY(landscape == portrait);
        // Formats that compare equal must hash alike, or a QHash could miss a key stored in the
        // other orientation.
        QCOMPARE(portrait.hashCode(), landscape.hashCode());
        QCOMPARE(qHash(portrait), qHash(landscape));
        // toOriginal gives the plain format, whose == does tell the orientations apart.
        QVERIFY(!(portrait.toOriginal() == landscape.toOriginal()));
        QVERIFY(portrait.toOriginal() == portrait.toOriginal());
        // Margins do not turn with the page: top stays top.
        const MyPdfPageFormat uneven(100, 200, 1, 2, 3, 4);
        QVERIFY(uneven == MyPdfPageFormat(200, 100, 1, 2, 3, 4));
        // The margin pairs are exchanged here as a physical turn might do, and that makes a
        // different format.
        QVERIFY(!(uneven == MyPdfPageFormat(200, 100, 3, 4, 1, 2)));
        QVERIFY(!(uneven == MyPdfPageFormat(100, 200, 1, 2, 3, 5)));
    }

    void portraitAndLandscape_data() {
        QTest::addColumn<MyPdfPageFormat>("format");
        QTest::addColumn<MyPdfPageFormat>("portrait");
        QTest::addColumn<MyPdfPageFormat>("landscape");

        const double infinity = std::numeric_limits<double>::infinity();
        const MyPdfPageFormat tall(100, 200, 1, 2, 3, 4);
        const MyPdfPageFormat wide(200, 100, 1, 2, 3, 4);
        QTest::newRow("tall") << tall << tall << wide;
        QTest::newRow("wide") << wide << tall << wide;
        QTest::newRow("square") << MyPdfPageFormat(100, 100) << MyPdfPageFormat(100, 100)
                                << MyPdfPageFormat(100, 100);
        // An infinite height counts as the longer side, so a roll is already portrait. Landscape
        // moves the infinity to the width and keeps the four margins of 5 mm.
        QTest::newRow("roll") << MyPdfPageFormat::roll80 << MyPdfPageFormat::roll80
                              << MyPdfPageFormat(infinity, 80 * 72 / 25.4, 5 * 72 / 25.4, 5 * 72 / 25.4,
                                                 5 * 72 / 25.4, 5 * 72 / 25.4);
    }

    void portraitAndLandscape() {
        QFETCH(MyPdfPageFormat, format);
        QFETCH(MyPdfPageFormat, portrait);
        QFETCH(MyPdfPageFormat, landscape);
        QVERIFY(format.portrait().sameValues(portrait));
        QVERIFY(format.landscape().sameValues(landscape));
    }

    // The same values are tested as the app's type and as the plain one, since the answers differ:
    // A5 landscape is A5 for the former only, while deepCompare accepts both.
    void documentTests_data() {
        QTest::addColumn<bool>("appsOwn");
        QTest::addColumn<PdfPageFormat>("values");
        QTest::addColumn<bool>("isA4");
        QTest::addColumn<bool>("isA5");
        QTest::addColumn<bool>("isA6");
        QTest::addColumn<bool>("deepCompareA5");

        const PdfPageFormat a4 = MyPdfPageFormat::a4.toOriginal();
        const PdfPageFormat a5 = MyPdfPageFormat::a5.toOriginal();
        const PdfPageFormat a6 = MyPdfPageFormat::a6.toOriginal();
        const PdfPageFormat a4Landscape = ExtPdfPageFormat::reverse(a4);
        const PdfPageFormat a5Landscape = ExtPdfPageFormat::reverse(a5);
        const PdfPageFormat a5Narrow = withMargins(MyPdfPageFormat::a5, 1.0 * kCm).toOriginal();
        QTest::newRow("app's A4") << true << a4 << true << false << false << false;
        QTest::newRow("app's A4 landscape") << true << a4Landscape << true << false << false << false;
        QTest::newRow("plain A4 landscape") << false << a4Landscape << false << false << false << false;
        QTest::newRow("plain A4") << false << a4 << true << false << false << false;
        QTest::newRow("app's A5 landscape") << true << a5Landscape << false << true << false << true;
        QTest::newRow("plain A5 landscape") << false << a5Landscape << false << false << false << true;
        QTest::newRow("plain A5") << false << a5 << false << true << false << true;
        // Narrower margins are enough to fail both isA5 and deepCompare, even with the sides of
        // A5.
        QTest::newRow("A5, 1 cm margins") << true << a5Narrow << false << false << false << false;
        QTest::newRow("plain A6") << false << a6 << false << false << true << false;
    }

    void documentTests() {
        QFETCH(bool, appsOwn);
        QFETCH(PdfPageFormat, values);
        QFETCH(bool, isA4);
        QFETCH(bool, isA5);
        QFETCH(bool, isA6);
        QFETCH(bool, deepCompareA5);

        const MyPdfPageFormat own = ExtPdfPageFormat::toSuper(values);
        // Bound by reference so that the object keeps its own type and with it its own equality. A
        // copy into a PdfPageFormat would cut it down to the plain one, and the app's rows would
        // no longer differ.
        const PdfPageFormat& format = appsOwn ? static_cast<const PdfPageFormat&>(own) : values;
        QCOMPARE(ExtPdfPageFormat::isA4(format), isA4);
        QCOMPARE(ExtPdfPageFormat::isA5(format), isA5);
        QCOMPARE(ExtPdfPageFormat::isA6(format), isA6);
        QCOMPARE(ExtPdfPageFormat::deepCompare(format, MyPdfPageFormat::a5.toOriginal()), deepCompareA5);
    }

    void readsAFormatWithoutMargins() {
        QVariantMap map{{"width", 100.0}, {"height", 200.0}};
        QVERIFY(MyPdfPageFormat::fromMap(map).sameValues(MyPdfPageFormat(100, 200, 0, 0, 0, 0)));
        // A margin that is present but null counts as 0, just like one that is absent.
        map.insert("marginTop", QVariant::fromValue(nullptr));
        QVERIFY(MyPdfPageFormat::fromMap(map).sameValues(MyPdfPageFormat(100, 200, 0, 0, 0, 0)));
        QVERIFY(pageFormatFromText(R"({"height":200.0,"width":100.0})")
                    .sameValues(MyPdfPageFormat(100, 200, 0, 0, 0, 0)));
    }

    // Each JSON object below has one thing wrong and is otherwise readable, so the refusal can be
    // put down to that one entry.
    void refusesStoredTextsItCannotRead_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("no JSON") << "A4";
        QTest::newRow("no object") << "[595.0, 842.0]";
        QTest::newRow("no height") << R"({"width":595.0})";
        QTest::newRow("no width") << R"({"height":842.0})";
        QTest::newRow("an integer") << R"({"width":595,"height":842.0})";
        QTest::newRow("a text") << R"({"width":"595.0","height":842.0})";
        QTest::newRow("a margin that is a flag") << R"({"width":595.0,"height":842.0,"marginTop":true})";
    }

    void refusesStoredTextsItCannotRead() {
        QFETCH(QString, stored);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, pageFormatFromText(stored));
    }

    void thePaperSettledInAPrintDialog_data() {
        QTest::addColumn<QPageLayout>("settled");
        QTest::addColumn<MyPdfPageFormat>("format");

        // Four different margins, so that a swapped or replaced one shows up in the comparison.
        const MyPdfPageFormat start(MyPdfPageFormat::a5.width, MyPdfPageFormat::a5.height, 10, 11, 12, 13);
        const QPageLayout opened = PageLayouts::of(start);
        // The dialog's layouts bring margins of 5 points. The expected formats keep 10 to 13, so
        // the margins must come from the start format and not from the printer.
        auto paper = [](QPageSize::PageSizeId id, QPageLayout::Orientation orientation) {
            return QPageLayout(QPageSize(id), orientation, QMarginsF(5, 5, 5, 5), QPageLayout::Point);
        };
        QTest::newRow("unchanged") << opened << start;
        // The same paper under the printer's own name and margins.
        QTest::newRow("A5 of the printer") << paper(QPageSize::A5, QPageLayout::Portrait) << start;
        // The expected sides are those of the named format, 595.28 x 841.89, whereas Qt gives A4
        // as 595 x 842 whole points.
        QTest::newRow("A4") << paper(QPageSize::A4, QPageLayout::Portrait)
                            << MyPdfPageFormat(MyPdfPageFormat::a4.width, MyPdfPageFormat::a4.height, 10, 11,
                                               12, 13);
        QTest::newRow("A5 turned") << paper(QPageSize::A5, QPageLayout::Landscape)
                                   << MyPdfPageFormat(MyPdfPageFormat::a5.height, MyPdfPageFormat::a5.width,
                                                      10, 11, 12, 13);
        QTest::newRow("Letter") << paper(QPageSize::Letter, QPageLayout::Portrait)
                                << MyPdfPageFormat(612, 792, 10, 11, 12, 13);
        // A size without a match in the list is taken over as it is, again with the margins of the
        // start format.
        QTest::newRow("a paper of no name")
            << QPageLayout(QPageSize(QSizeF(300, 500), QPageSize::Point), QPageLayout::Portrait, QMarginsF())
            << MyPdfPageFormat(300, 500, 10, 11, 12, 13);
    }

    void thePaperSettledInAPrintDialog() {
        QFETCH(QPageLayout, settled);
        QFETCH(MyPdfPageFormat, format);
        // Must stay equal to the start format in the data function, as the expected rows are built
        // from it.
        const MyPdfPageFormat start(MyPdfPageFormat::a5.width, MyPdfPageFormat::a5.height, 10, 11, 12, 13);
        const MyPdfPageFormat made = PageLayouts::settled(settled, PageLayouts::of(start), start);
        QVERIFY2(made.sameValues(format), qPrintable(made.cmSize()));
    }

    // An infinite side is stored as null, but an infinite margin is refused, and so is a side that
    // is not a number. Writing null for those would read back as a margin of 0 or an open side.
    void anOpenMarginHasNoStoredForm() {
        const double infinity = std::numeric_limits<double>::infinity();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, pageFormatText(MyPdfPageFormat(100, 200, infinity)));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, pageFormatText(MyPdfPageFormat(std::nan(""), 200)));
    }
};

// No test here opens a window, so a QCoreApplication is enough. The moc include follows because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(PageFormatsTest)
#include "tst_page_formats.moc"
