/*
 * Checks how text comes out in a saved PDF by measuring the ink of rendered pages and by reading
 * the text and font names back out of the file. Most measuring tests go through render(), which
 * lays one text out between x = 50 and x = 350 points, and inkOf(), which turns pixels back into
 * points, so expected positions can be written in page coordinates. The fonts are loaded once in
 * initTestCase() and shared by the tests after it.
 */
#include <QFontMetricsF>
#include <QtTest>
#include <optional>

#include "printing/pdf/pdf_container.h"
#include "printing/pdf/pdf_document.h"
#include "printing/pdf/pdf_error.h"
#include "printing/pdf/pdf_flex.h"
#include "printing/pdf/pdf_page.h"
#include "printing/pdf/pdf_text.h"
#include "tests/support/document_fonts.h"
#include "tests/support/poppler_tools.h"
#include "tests/support/shipped_fonts_only.h"

namespace {

// Pixels per point of the renders below.
constexpr int kScale = 2;

// The ink of a rendered page, in points: its bounds and the runs of columns
// that hold ink, left to right.
struct Ink {
    // A null rectangle when the page has no ink.
    QRectF bounds;
    // Each run is half open: its end is the first blank column after it.
    QList<std::pair<double, double>> columnRuns;
};

// Scans column by column, which yields the runs from left to right and the bounds in a single
// pass.
Ink inkOf(const QImage& page) {
    Ink ink;
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    int runStart = -1;
    // Goes one step past the last column. The inner loop does nothing there, so the column counts
    // as blank and a run that touches the page's right edge is still closed.
    for (int x = 0; x <= page.width(); ++x) {
        bool inked = false;
        for (int y = 0; x < page.width() && y < page.height(); ++y) {
            if (qGray(page.pixel(x, y)) >= 128) continue;
            inked = true;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        if (inked && runStart < 0) runStart = x;
        if (!inked && runStart >= 0) {
            ink.columnRuns.append({double(runStart) / kScale, double(x) / kScale});
            runStart = -1;
        }
    }
    // right and bottom are the last inked pixels, hence the + 1. With 2 pixels per point, ink from
    // pixel 100 to pixel 699 gives a left of 50 and a width of 600 / 2 = 300 points.
    if (right >= 0)
        ink.bounds = QRectF(double(left) / kScale, double(top) / kScale, double(right + 1 - left) / kScale,
                            double(bottom + 1 - top) / kScale);
    return ink;
}

// The widest blank between two runs of ink: the space between two words.
std::pair<double, double> widestGap(const Ink& ink) {
    // Stays {0, 0} when there are fewer than two runs. Of equally wide gaps the leftmost wins, as
    // the comparison is strict.
    std::pair<double, double> widest{0, 0};
    for (qsizetype i = 1; i < ink.columnRuns.size(); ++i) {
        const std::pair<double, double> gap{ink.columnRuns[i - 1].second, ink.columnRuns[i].first};
        if (gap.second - gap.first > widest.second - widest.first) widest = gap;
    }
    return widest;
}

// Puts U+200C, the zero width non-joiner, after every letter, so that shaping gives each its
// standalone form.
QString withoutJoining(const QString& text) {
    QString apart;
    for (const QChar letter : text) apart += QString(letter) + QChar(0x200C);
    return apart;
}

}  // namespace

// Texts as a reader of the PDF sees them: drawn by poppler, extracted by
// pdftotext. The system's fonts are hidden, so every glyph comes from the
// faces the test gave.
class PdfTextTest : public QObject {
    Q_OBJECT

    std::optional<PdfFont> inter_;
    std::optional<PdfFont> arabic_;

    // One text in a box 300 points wide, 50 points from the page's left edge.
    QImage render(PdfWidget text, Qt::LayoutDirection direction = Qt::LeftToRight) const {
        PdfDocument document;
        // Stretching makes the text as wide as the column, 400 - 50 - 50 = 300 points. Without
        // that room, start, centre and end could not be told apart.
        document.addPage(PdfPage(
            {.size = {400, 120}, .margins = {50, 30, 50, 30}, .direction = direction, .baseFont = inter_},
            pdfColumn({text}, {.crossAlign = PdfCrossAlign::stretch})));
        return testing::PopplerFile(document.save()).render(1, 72 * kScale);
    }

private slots:
    void initTestCase() {
        // Comes before any font is loaded, because a system font could quietly stand in for a
        // missing glyph and hide a failure.
        TAVOK_VERIFY_NO_SYSTEM_FONTS();
        inter_ = PdfFont::fromData(testing::DocumentFonts::inter());
        arabic_ = PdfFont::fromData(testing::DocumentFonts::arabic());
    }

    void arabicLettersAreJoined() {
        const QString word = QStringLiteral("فاتورة");
        const Ink ink = inkOf(render(pdfText(word, {.font = arabic_, .fontSize = 36}), Qt::RightToLeft));
        // Joined letters are far narrower than the same letters standing alone.
        QFont font = arabic_->font(36);
        // A pixel size keeps the screen's resolution out of the metrics: one unit here equals one
        // point on the page, so the advance can be compared with the ink's width.
        font.setPixelSize(36);
        const double joined = QFontMetricsF(font).horizontalAdvance(word);
        const double apart = QFontMetricsF(font).horizontalAdvance(withoutJoining(word));
        // Makes the next check meaningful. With the two widths more than 20 apart, ink within 4 of
        // the joined width is at least 16 away from the unjoined one.
        QVERIFY(apart - joined > 20);
        QVERIFY2(qAbs(ink.bounds.width() - joined) < 4,
                 qPrintable(QStringLiteral("%1 drawn, %2 joined").arg(ink.bounds.width()).arg(joined)));
    }

    void rightToLeftParagraphRunsFromTheRight() {
        // A short Arabic word, then a long Latin one: read from the right,
        // the Arabic word comes first, at the paragraph's right edge.
        const Ink ink = inkOf(render(pdfText(QStringLiteral("من Invoice"),
                                             {.font = arabic_, .fontFallback = {*inter_}, .fontSize = 36}),
                                     Qt::RightToLeft));
        // 350 is the page's width of 400 less the right margin of 50.
        QVERIFY2(qAbs(ink.bounds.right() - 350) < 3, qPrintable(QString::number(ink.bounds.right())));
        const auto [spaceStart, spaceEnd] = widestGap(ink);
        // Compares the word right of the space with the word left of it. The short Arabic word has
        // to be the right one; in left-to-right order the long Latin word would stand there and
        // the comparison would fail.
        QVERIFY(ink.bounds.right() - spaceEnd < spaceStart - ink.bounds.left());
    }

    void linesStandWhereTheirAlignmentSays_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<PdfTextAlign>("align");
        QTest::addColumn<QString>("side");
        QTest::newRow("ltr start") << Qt::LeftToRight << PdfTextAlign::start << "left";
        QTest::newRow("ltr end") << Qt::LeftToRight << PdfTextAlign::end << "right";
        QTest::newRow("rtl start") << Qt::RightToLeft << PdfTextAlign::start << "right";
        QTest::newRow("rtl end") << Qt::RightToLeft << PdfTextAlign::end << "left";
        // left and right are absolute and ignore the direction, unlike start and end.
        QTest::newRow("rtl left") << Qt::RightToLeft << PdfTextAlign::left << "left";
        QTest::newRow("ltr right") << Qt::LeftToRight << PdfTextAlign::right << "right";
        QTest::newRow("rtl center") << Qt::RightToLeft << PdfTextAlign::center << "center";
    }
    void linesStandWhereTheirAlignmentSays() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(PdfTextAlign, align);
        QFETCH(QString, side);
        // The page's direction reaches the text, which names none of its own.
        const Ink ink = inkOf(
            render(pdfText(QStringLiteral("Tavok Quilm"), {.fontSize = 20}, {.align = align}), direction));
        // The text spans 50 to 350, with its middle at 200. Ink 100 points wide is expected to
        // begin at 50, 250 or 150 for left, right and centre.
        const double expectedLeft = side == "left"    ? 50
                                    : side == "right" ? 350 - ink.bounds.width()
                                                      : 200 - ink.bounds.width() / 2;
        // The 3 points of slack allow for the blank that glyphs carry at their sides.
        QVERIFY2(qAbs(ink.bounds.left() - expectedLeft) < 3,
                 qPrintable(QStringLiteral("%1 instead of %2").arg(ink.bounds.left()).arg(expectedLeft)));
    }

    void fallbackFontsDrawTheLettersTheFontLacks() {
        PdfDocument document;
        // The page sets neither a base font nor a direction, so both come from the text's own
        // settings.
        document.addPage(PdfPage({.margins = {40, 40, 40, 40}},
                                 pdfText(QStringLiteral("فاتورة Invoice"),
                                         {.font = arabic_, .fontFallback = {*inter_}, .fontSize = 14},
                                         {.direction = Qt::RightToLeft})));
        const testing::PopplerFile pdf(document.save());
        QStringList names;
        for (const auto& font : pdf.fonts()) names << font.name;
        names.sort();
        // An exact list, so a third font slipping in fails the test as surely as a missing one.
        // Sorting makes the order in the file irrelevant.
        QCOMPARE(names, (QStringList{"Inter-Regular", "NotoSansArabic-Regular"}));
        QVERIFY(pdf.text().contains(QStringLiteral("Invoice")));
    }

    void linesBeyondMaxLinesAreLeftOut() {
        PdfDocument document;
        document.addPage(PdfPage(
            {.size = {200, 300}, .margins = {20, 20, 20, 20}, .baseFont = inter_},
            pdfText(
                QStringLiteral("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima"),
                {.fontSize = 12}, {.maxLines = 2})));
        const testing::PopplerFile pdf(document.save());
        // pdftotext ends a page with a form feed. Left in, it would survive SkipEmptyParts and
        // count as a third line.
        const QStringList lines =
            pdf.text().remove(QLatin1Char('\f')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.first().startsWith(QStringLiteral("alpha")));
        // The last word is missing only if the overflow was dropped, not squeezed into the second
        // line.
        QVERIFY(!lines.join(' ').contains(QStringLiteral("lima")));
    }

    void textWithoutAnyFontIsRefused() {
        PdfDocument document;
        // Adding the page stands outside the try block: the missing font has to be reported by
        // save(), and an earlier exception would fail the test.
        document.addPage(PdfPage({}, pdfText(QStringLiteral("no font"))));
        try {
            document.save();
            QFAIL("a text without a font was written");
        } catch (const PdfError& error) {
            QCOMPARE(error.reason(), PdfError::noFont);
        }
    }

    void bytesThatAreNoFontAreRefused() {
        try {
            PdfFont::fromData(QByteArray("not a font file"));
            QFAIL("bytes that are no font made a font");
        } catch (const PdfError& error) {
            QCOMPARE(error.reason(), PdfError::badFont);
        }
    }

    void sameBytesGiveTheSameFont() {
        // Loads the bytes a second time and compares by value, so two separately made fonts have
        // to be equal.
        QCOMPARE(PdfFont::fromData(testing::DocumentFonts::inter()), *inter_);
        QCOMPARE(inter_->family(), QStringLiteral("Inter"));
        QCOMPARE(arabic_->family(), QStringLiteral("Noto Sans Arabic"));
    }
};

TAVOK_SHIPPED_FONTS_TEST_MAIN(PdfTextTest)
#include "tst_pdf_text.moc"
