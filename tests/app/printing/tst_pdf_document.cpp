/*
 * Builds PDF documents, saves them to bytes and checks what poppler's tools read back: text,
 * fonts, page sizes, information entries and rendered pixels. Fonts are loaded once before the
 * tests and reach the pages through a shared page setup. Layout is arranged with fixed heights and
 * widths, so that page breaks and edges can be worked out by hand. The last tests cover the
 * refusal of an empty document and saving on another thread.
 */
#include <QThread>
#include <QtTest>
#include <optional>

#include "printing/pdf/pdf_background.h"
#include "printing/pdf/pdf_container.h"
#include "printing/pdf/pdf_document.h"
#include "printing/pdf/pdf_error.h"
#include "printing/pdf/pdf_flex.h"
#include "printing/pdf/pdf_multi_page.h"
#include "printing/pdf/pdf_page.h"
#include "printing/pdf/pdf_table.h"
#include "printing/pdf/pdf_text.h"
#include "printing/pdf/pdf_widget_ext.h"
#include "tests/support/await_task.h"
#include "tests/support/document_fonts.h"
#include "tests/support/poppler_tools.h"
#include "tests/support/shipped_fonts_only.h"

namespace {

// An element that notes the thread it was laid out on.
class ThreadProbe : public PdfElement {
public:
    // The result goes through a pointer to the caller's variable because layout is const. That
    // variable has to outlive the layout.
    explicit ThreadProbe(QThread** seen) : seen_(seen) {}
    PdfLayout layout(const PdfConstraints& constraints, const PdfContext&) const override {
        *seen_ = QThread::currentThread();
        // Asks for 10 x 10 points but stays within the limits handed down by the parent.
        return {constraints.constrain({10, 10}), {}};
    }

private:
    // Not owned; points at a variable of the test.
    QThread** seen_;
};

// The columns of a rendered row where the grey level changes, left to right.
QList<int> edgesAlong(const QImage& image, int y) {
    // Each pixel is compared with its left neighbour, so the scan starts at 1 and an edge is the
    // first column of the new level. Steps of 40 or less are passed over as noise.
    QList<int> edges;
    for (int x = 1; x < image.width(); ++x)
        if (qAbs(qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y))) > 40) edges << x;
    return edges;
}

// A block of a fixed height holding a text, for flows whose breaks are known.
PdfWidget labelled(const QString& label, double height) {
    // The width is left to the parent. At size 8 the text is low enough for the 20 point rows, so
    // the given height alone decides where a flow breaks.
    return pdfSizedBox(std::nullopt, height, pdfText(label, {.fontSize = 8}));
}

// The lines of pdftotext's text of one page.
QStringList pageLines(const testing::PopplerFile& pdf, int page) {
    // Both limits name the same page. pdftotext ends a page with a form feed, which would
    // otherwise remain as a last line, and empty lines are dropped so that first() and last() are
    // real text.
    QStringList lines = pdf.text({"-f", QString::number(page), "-l", QString::number(page)})
                            .remove(QLatin1Char('\f'))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

}  // namespace

// Documents written by the kit and read back by poppler-utils. The system's
// fonts are hidden: a face found in a PDF came from the bytes the test gave.
class PdfDocumentTest : public QObject {
    Q_OBJECT

    std::optional<PdfFont> inter_;
    // Both fonts are empty until initTestCase has run.
    std::optional<PdfFont> arabic_;

    // Copies the base font at the time of the call, so it is of use only after initTestCase. No
    // size is given, which leaves the paper to the default of the setup.
    PdfPageSetup a4() const { return {.margins = {40, 40, 40, 40}, .baseFont = inter_}; }

private slots:
    void initTestCase() {
        // Comes before the fonts are loaded: with system fonts in reach, a face in a PDF would not
        // prove that the given bytes were used.
        TAVOK_VERIFY_NO_SYSTEM_FONTS();
        inter_ = PdfFont::fromData(testing::DocumentFonts::inter());
        arabic_ = PdfFont::fromData(testing::DocumentFonts::arabic());
    }

    void latinAndArabicTextAreEmbeddedAndExtractable() {
        PdfDocument document;
        document.addPage(
            PdfPage(a4(), pdfColumn({pdfText(QStringLiteral("Inspection Certificate")),
                                     pdfText(QStringLiteral("شهادة فحص"), {.font = arabic_, .fontSize = 14},
                                             {.direction = Qt::RightToLeft})},
                                    {.crossAlign = PdfCrossAlign::stretch})));
        const testing::PopplerFile pdf(document.save());

        QCOMPARE(pdf.info().value("Pages"), QStringLiteral("1"));
        QStringList names;
        // Embedding is checked font by font, then the sorted names are compared as a whole, so an
        // extra fallback face fails the test as well as a missing one.
        for (const auto& font : pdf.fonts()) {
            QVERIFY2(font.embedded, qPrintable(font.name));
            names << font.name;
        }
        names.sort();
        QCOMPARE(names, (QStringList{"Inter-Regular", "NotoSansArabic-Regular"}));

        // Shaped Arabic comes out as presentation forms: compatibility
        // normalisation gives the letters back.
        QString text = pdf.text().normalized(QString::NormalizationForm_KC);
        // Drops the invisible direction marks that extraction may put around right-to-left text,
        // and the form feed at the end of the page. simplified() then joins the two lines with a
        // single space.
        text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\f]")));
        QCOMPARE(text.simplified(), QStringLiteral("Inspection Certificate شهادة فحص"));
    }

    void expandedChildrenShareTheRowByFlex() {
        // Two boxes of flex 1 and 3 across 400 points: 100 and 300 points wide.
        PdfDocument document;
        document.addPage(
            PdfPage({.size = {480, 200}, .margins = {40, 40, 40, 40}},
                    pdfRow({PDFWidgetExt::expanded(pdfContainer({.height = 50, .color = Qt::black})),
                            PDFWidgetExt::expanded(pdfContainer({.height = 50, .color = Qt::gray}), 3)})));
        const QImage page = testing::PopplerFile(document.save()).render();
        // Row 60 cuts through the boxes, which reach from 40 to 90. The edges are the left margin
        // at 40, the end of the first box at 40 + 100 and the end of the second at 140 + 300, at
        // one pixel per point.
        QCOMPARE(edgesAlong(page, 60), (QList<int>{40, 140, 440}));
    }

    void informationEntriesAreAllWritten() {
        // Arabic letters, an underscore and commas in one value, to show that none of them is lost
        // or splits the entry.
        const QString title = QStringLiteral("شهادة فحص_R-1, R-2");
        PdfDocument document({.title = title,
                              .author = QStringLiteral("Tavok"),
                              .subject = title,
                              .keywords = QStringLiteral("Inspection Certificate_R-1, R-2, Order, Request"),
                              .creator = QStringLiteral("Tavok Quilm"),
                              .producer = QStringLiteral("Tavok Quilm printing")});
        document.addPage(PdfPage(a4(), pdfText(QStringLiteral("x"))));
        // Asks pdfinfo for UTF-8 so that the Arabic title can be compared as it was given.
        const auto info = testing::PopplerFile(document.save()).info({"-enc", "UTF-8"});
        QCOMPARE(info.value("Title"), title);
        QCOMPARE(info.value("Author"), QStringLiteral("Tavok"));
        QCOMPARE(info.value("Subject"), title);
        QCOMPARE(info.value("Keywords"), QStringLiteral("Inspection Certificate_R-1, R-2, Order, Request"));
        QCOMPARE(info.value("Creator"), QStringLiteral("Tavok Quilm"));
        QCOMPARE(info.value("Producer"), QStringLiteral("Tavok Quilm printing"));
        // The test sets no date and its value changes from run to run, so only its presence is
        // checked.
        QVERIFY(!info.value("CreationDate").isEmpty());
    }

    // Expected texts are pdfinfo's own, which rounds to six digits and adds a name for paper it
    // knows.
    void pagesHaveTheirExactSize_data() {
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<QString>("expected");
        const double inf = PdfConstraints::kUnbounded;
        QTest::newRow("A4") << QSizeF(595.275590551181, 841.8897637795275) << "595.276 x 841.89 pts (A4)";
        QTest::newRow("A5 landscape")
            << QSizeF(595.275590551181, 419.5275590551181) << "595.276 x 419.528 pts";
        QTest::newRow("letter") << QSizeF(612, 792) << "612 x 792 pts (letter)";
        // Roll paper is as long as its content (100) and its margins (2 x 5 mm).
        QTest::newRow("roll 80 mm") << QSizeF(226.7716535433071, inf) << "226.772 x 128.346 pts";
        // With both sides open the page wraps its content: 200 + 28.346 wide and 100 + 28.346
        // high.
        QTest::newRow("no limit") << QSizeF(inf, inf) << "228.346 x 128.346 pts";
    }
    void pagesHaveTheirExactSize() {
        QFETCH(QSizeF, paper);
        QFETCH(QString, expected);
        const double fiveMm = 14.173228346456694;
        PdfDocument document;
        // The same content goes once through a single page and once through a flow, and both have
        // to give the same paper. On the 80 mm roll only 198.4 points remain between the margins
        // for a box of 200, yet the page keeps the width of the roll.
        document.addPage(PdfPage({.size = paper, .margins = {fiveMm, fiveMm, fiveMm, fiveMm}},
                                 pdfContainer({.width = 200, .height = 100, .color = Qt::black})));
        document.addPage(PdfMultiPage({.size = paper, .margins = {fiveMm, fiveMm, fiveMm, fiveMm}},
                                      {pdfContainer({.width = 200, .height = 100, .color = Qt::black})}));
        const testing::PopplerFile pdf(document.save());
        QCOMPARE(pdf.info().value("Pages"), QStringLiteral("2"));
        // pdfinfo pads the page number to four places in this key, so the spaces in the pattern
        // fit one-digit pages only.
        for (int page = 1; page <= 2; ++page)
            QCOMPARE(pdf.info({"-f", QString::number(page), "-l", QString::number(page)})
                         .value(QStringLiteral("Page    %1 size").arg(page)),
                     expected);
        // The content hangs from the top left corner of the exact paper.
        const QImage rendered = pdf.render();
        // The margin ends at 14.17, so pixel 16 lies in the black box and pixel 12 still on white
        // paper.
        QCOMPARE(qGray(rendered.pixel(16, 16)), 0);
        QCOMPARE(qGray(rendered.pixel(12, 12)), 255);
    }

    void multiPageFlowBreaksBetweenRowsAndRepeatsTheHeader() {
        // A5 with 20 points of margin: 555.28 points of height, 485.28 below
        // the page header (40) and above the footer (30). Page 1: the title
        // block (100), the table's header row and 18 rows of 20; page 2: the
        // header row and 23 rows; page 3: the header row, the last 19 rows and
        // the totals (50).
        std::vector<PdfTableRow> rows;
        for (int i = 1; i <= 60; ++i)
            rows.push_back(
                {{labelled(QStringLiteral("Row %1").arg(i), 20), labelled(QStringLiteral("x"), 20)}});
        PdfDocument document;
        document.addPage(PdfMultiPage(
            {.size = {419.5275590551181, 595.275590551181}, .margins = {20, 20, 20, 20}, .baseFont = inter_},
            {labelled(QStringLiteral("Title block"), 100),
             pdfTable(rows, {.header = PdfTableRow{{labelled(QStringLiteral("Designation"), 20),
                                                    labelled(QStringLiteral("Amount"), 20)}},
                             .border = PdfBorder{0.5}}),
             labelled(QStringLiteral("Totals"), 50)},
            labelled(QStringLiteral("Page header"), 40), labelled(QStringLiteral("Page footer"), 30)));
        const testing::PopplerFile pdf(document.save());
        QCOMPARE(pdf.info().value("Pages"), QStringLiteral("3"));

        // Page 1 has 365.28 points left for rows, enough for 18.26 of them, and page 2 has 465.28,
        // enough for 23.26. A row is not split, so the fractions are dropped and 19 rows remain
        // for page 3.
        const QList<std::pair<int, int>> rowsOfPage{{1, 18}, {19, 41}, {42, 60}};
        for (int page = 1; page <= 3; ++page) {
            const QStringList lines = pageLines(pdf, page);
            QCOMPARE(lines.first(), QStringLiteral("Page header"));
            QCOMPARE(lines.last(), QStringLiteral("Page footer"));
            // Exactly one, so the header row is repeated on each page but not doubled at a break.
            QCOMPARE(lines.count(QStringLiteral("Designation")), 1);
            QCOMPARE(lines.count(QStringLiteral("Title block")), page == 1 ? 1 : 0);
            QCOMPARE(lines.count(QStringLiteral("Totals")), page == 3 ? 1 : 0);
            QStringList expectedRows;
            for (int row = rowsOfPage[page - 1].first; row <= rowsOfPage[page - 1].second; ++row)
                expectedRows << QStringLiteral("Row %1").arg(row);
            // Only lines holding nothing but a row's label match, so the x of the second cell has
            // to come out on a line of its own. Comparing the whole list catches rows that are
            // lost, repeated or out of order.
            QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Row \\d+$"))), expectedRows);
        }
    }

    // A page offers 280 points. The block of 900 fits on none, so it is neither put below the
    // first block nor split, and the block after it starts a new page.
    void blockHigherThanAPageGetsAPageOfItsOwn() {
        PdfDocument document;
        document.addPage(
            PdfMultiPage({.size = {300, 300}, .margins = {10, 10, 10, 10}, .baseFont = inter_},
                         {labelled(QStringLiteral("Before"), 50), labelled(QStringLiteral("Tall"), 900),
                          labelled(QStringLiteral("After"), 50)}));
        const testing::PopplerFile pdf(document.save());
        QCOMPARE(pdf.info().value("Pages"), QStringLiteral("3"));
        QCOMPARE(pageLines(pdf, 1), QStringList{"Before"});
        QCOMPARE(pageLines(pdf, 2), QStringList{"Tall"});
        QCOMPARE(pageLines(pdf, 3), QStringList{"After"});
    }

    void documentWithoutPagesIsRefused() {
        // Caught by hand rather than with the macro because the reason and the message are
        // examined too. QFAIL leaves the function if nothing is thrown.
        try {
            PdfDocument().save();
            QFAIL("a document without pages was written");
        } catch (const PdfError& error) {
            QCOMPARE(error.reason(), PdfError::noPages);
            // The message is the key of its translations, for the user.
            for (const char* language : {"en", "ar", "fr"}) {
                QFile file(QStringLiteral(TAVOK_SOURCE_ASSETS "/lang/%1.json").arg(language));
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString said =
                    QJsonDocument::fromJson(file.readAll()).object().value(error.what()).toString();
                QVERIFY2(!said.isEmpty(), language);
            }
        }
        // The error raised during a background save has to reach the waiting caller with its type
        // intact.
        QVERIFY_THROWS_EXCEPTION(PdfError, testing::awaitTask(PdfBackground::save(PdfDocument())));
    }

    void isWrittenOffTheInterfaceThread() {
        // Written by the probe during layout and read only after awaitTask has returned the
        // finished bytes.
        QThread* laidOutOn = nullptr;
        PdfDocument document({.title = QStringLiteral("Background")});
        document.addPage(PdfPage(a4(), std::make_shared<ThreadProbe>(&laidOutOn)));
        const QByteArray bytes = testing::awaitTask(PdfBackground::save(std::move(document)));
        // Checked first, because a null pointer would also differ from the current thread and the
        // next line would pass without any layout having run.
        QVERIFY(laidOutOn != nullptr);
        QVERIFY(laidOutOn != QThread::currentThread());
        QCOMPARE(testing::PopplerFile(bytes).info().value("Title"), QStringLiteral("Background"));
    }
};

TAVOK_SHIPPED_FONTS_TEST_MAIN(PdfDocumentTest)
#include "tst_pdf_document.moc"
