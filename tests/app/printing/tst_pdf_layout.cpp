#include <QPainter>
#include <QtTest>

#include "printing/pdf/pdf_container.h"
#include "printing/pdf/pdf_divider.h"
#include "printing/pdf/pdf_document.h"
#include "printing/pdf/pdf_flex.h"
#include "printing/pdf/pdf_image.h"
#include "printing/pdf/pdf_page.h"
#include "printing/pdf/pdf_table.h"
#include "tests/support/poppler_tools.h"

namespace {

// A run of one shade along a line of a rendered page: first and last pixel.
struct Span {
    int start;
    int end;
    int grey;
    bool operator==(const Span&) const = default;
};

// The runs of shades that are not white along a row (or a column) of the
// page, drawn at one pixel per point.
QList<Span> spansAlong(const QImage& page, int line, Qt::Orientation orientation = Qt::Horizontal) {
    QList<Span> spans;
    const int length = orientation == Qt::Horizontal ? page.width() : page.height();
    for (int i = 0; i < length; ++i) {
        const int grey = qGray(orientation == Qt::Horizontal ? page.pixel(i, line) : page.pixel(line, i));
        if (grey > 240) continue;
        if (!spans.isEmpty() && spans.last().end == i - 1 && qAbs(spans.last().grey - grey) < 40) {
            spans.last().end = i;
        } else {
            spans.append({i, i, grey});
        }
    }
    return spans;
}

QList<int> startsOf(const QList<Span>& spans) {
    QList<int> starts;
    for (const Span& span : spans) starts << span.start;
    return starts;
}

// The page drawn at one pixel per point: 480 by 200 points with 40 points of
// margin, so the content's space starts at (40, 40) and is 400 wide.
QImage rendered(PdfWidget content, Qt::LayoutDirection direction = Qt::LeftToRight) {
    PdfDocument document;
    document.addPage(
        PdfPage({.size = {480, 200}, .margins = {40, 40, 40, 40}, .direction = direction}, content));
    return testing::PopplerFile(document.save()).render();
}

PdfWidget box(double width, double height, QColor color) {
    return pdfContainer({.width = width, .height = height, .color = color});
}

const QColor kGrey(128, 128, 128);

}  // namespace

Q_DECLARE_METATYPE(PdfMainAlign)
Q_DECLARE_METATYPE(PdfCrossAlign)
Q_DECLARE_METATYPE(PdfImageFit)
Q_DECLARE_METATYPE(Span)

// Where elements land on a page, read back from poppler's render.
class PdfLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void rowsSpreadTheirChildren_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<PdfMainAlign>("align");
        QTest::addColumn<QList<int>>("starts");  // of the black box, then the grey one
        // 400 points of row, boxes of 100 and 60: 240 points free.
        const auto ltr = Qt::LeftToRight, rtl = Qt::RightToLeft;
        QTest::newRow("start") << ltr << PdfMainAlign::start << QList<int>{40, 140};
        QTest::newRow("end") << ltr << PdfMainAlign::end << QList<int>{280, 380};
        QTest::newRow("center") << ltr << PdfMainAlign::center << QList<int>{160, 260};
        QTest::newRow("space between") << ltr << PdfMainAlign::spaceBetween << QList<int>{40, 380};
        QTest::newRow("space around") << ltr << PdfMainAlign::spaceAround << QList<int>{100, 320};
        QTest::newRow("space evenly") << ltr << PdfMainAlign::spaceEvenly << QList<int>{120, 300};
        // Right to left, the first child stands at the right.
        QTest::newRow("rtl start") << rtl << PdfMainAlign::start << QList<int>{340, 280};
        QTest::newRow("rtl end") << rtl << PdfMainAlign::end << QList<int>{100, 40};
        QTest::newRow("rtl space between") << rtl << PdfMainAlign::spaceBetween << QList<int>{340, 40};
    }
    void rowsSpreadTheirChildren() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(PdfMainAlign, align);
        QFETCH(QList<int>, starts);
        const QImage page =
            rendered(pdfRow({box(100, 20, Qt::black), box(60, 20, kGrey)}, {.mainAlign = align}), direction);
        QList<Span> spans = spansAlong(page, 45);
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.grey < b.grey; });
        QCOMPARE(startsOf(spans), starts);
    }

    void columnsPlaceTheirChildrenAcross_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<PdfCrossAlign>("align");
        QTest::addColumn<Span>("span");
        const auto ltr = Qt::LeftToRight, rtl = Qt::RightToLeft;
        QTest::newRow("start") << ltr << PdfCrossAlign::start << Span{40, 139, 0};
        QTest::newRow("end") << ltr << PdfCrossAlign::end << Span{340, 439, 0};
        QTest::newRow("center") << ltr << PdfCrossAlign::center << Span{190, 289, 0};
        QTest::newRow("stretch") << ltr << PdfCrossAlign::stretch << Span{40, 439, 0};
        QTest::newRow("rtl start") << rtl << PdfCrossAlign::start << Span{340, 439, 0};
        QTest::newRow("rtl end") << rtl << PdfCrossAlign::end << Span{40, 139, 0};
    }
    void columnsPlaceTheirChildrenAcross() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(PdfCrossAlign, align);
        QFETCH(Span, span);
        // The box's width gives way to a stretching column; its height stays.
        const PdfWidget child = pdfContainer({.height = 20, .color = Qt::black}, pdfSizedBox(100, 20));
        // A column is as wide as its widest child unless its parent sets the width.
        const QImage page =
            rendered(pdfSizedBox(400, std::nullopt, pdfColumn({child}, {.crossAlign = align})), direction);
        QCOMPARE(spansAlong(page, 45), QList<Span>{span});
    }

    void containersAlignTheirChild_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QPoint>("topLeft");
        const auto ltr = Qt::LeftToRight, rtl = Qt::RightToLeft;
        QTest::newRow("bottom right") << ltr << int(Qt::AlignRight | Qt::AlignBottom) << QPoint(390, 120);
        QTest::newRow("centre") << ltr << int(Qt::AlignCenter) << QPoint(215, 80);
        QTest::newRow("rtl left is the start") << rtl << int(Qt::AlignLeft | Qt::AlignTop) << QPoint(390, 40);
        QTest::newRow("rtl absolute left")
            << rtl << int(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop) << QPoint(40, 40);
    }
    void containersAlignTheirChild() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, alignment);
        QFETCH(QPoint, topLeft);
        // A 400 by 100 container, its 50 by 20 child at the alignment.
        const QImage page =
            rendered(pdfContainer({.width = 400, .height = 100, .alignment = Qt::Alignment(alignment)},
                                  box(50, 20, Qt::black)),
                     direction);
        QCOMPARE(spansAlong(page, topLeft.y() + 5), (QList<Span>{{topLeft.x(), topLeft.x() + 49, 0}}));
        QCOMPARE(spansAlong(page, topLeft.x() + 5, Qt::Vertical),
                 (QList<Span>{{topLeft.y(), topLeft.y() + 19, 0}}));
    }

    void containersPadAndFrameTheirChild() {
        // A 2-point border, 10 points of padding and a 50-point child: 74 points.
        const QImage page = rendered(
            pdfContainer({.padding = {10, 10, 10, 10}, .border = {2, Qt::black}}, box(50, 50, kGrey)));
        const QList<Span> spans = spansAlong(page, 70);
        QCOMPARE(spans.size(), 3);
        QCOMPARE(spans[0], (Span{40, 41, 0}));
        QCOMPARE(spans[1].start, 52);
        QCOMPARE(spans[1].end, 101);
        QCOMPARE(spans[2], (Span{112, 113, 0}));
    }

    void tableColumnsFollowTheirShares() {
        // 400 points shared 4 : 2 : 1 : 1 : 2, a 2-point rule on every cell
        // edge. Rows are as high as their highest cell and the padding (5).
        std::vector<PdfTableRow> rows{
            {{box(10, 20, Qt::black), pdfSizedBox(10, 40)}},
            {{pdfSizedBox(10, 10)}},
        };
        const PdfWidget table = pdfTable(
            rows, {.columnWidths = {4, 2, 1, 1, 2}, .border = PdfBorder{2}, .cellPadding = {5, 5, 5, 5}});
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            const QImage page = rendered(table, direction);
            QList<int> rules;
            for (const Span& span : spansAlong(page, 100)) rules << (span.start + span.end + 1) / 2;
            // Columns run from the left in both directions.
            QCOMPARE(rules, (QList<int>{40, 200, 280, 320, 360, 440}));
            QList<int> rows;
            for (const Span& span : spansAlong(page, 140, Qt::Vertical))
                rows << (span.start + span.end + 1) / 2;
            QCOMPARE(rows, (QList<int>{40, 90, 110}));
            // The first cell's content stands at its start, inside the padding.
            const Span content = direction == Qt::LeftToRight ? Span{45, 54, 0} : Span{185, 194, 0};
            QCOMPARE(spansAlong(page, 50).value(1), content);
        }
    }

    void picturesFillTheirBoxByTheirFit_data() {
        QTest::addColumn<PdfImageFit>("fit");
        QTest::addColumn<QString>("shades");
        // A picture of three stripes, black, grey, black, three times wider
        // than high, in a 90-point square box at (40, 40). The shades, black
        // (b), grey (g) or white (w), at the points probed below: the middle
        // of each stripe's place across the box's middle, then the middle of
        // the box's top and bottom sixths.
        QTest::newRow("contain") << PdfImageFit::contain << "bgb ww";
        QTest::newRow("cover") << PdfImageFit::cover << "ggg gg";
        QTest::newRow("fill") << PdfImageFit::fill << "bgb gg";
    }
    void picturesFillTheirBoxByTheirFit() {
        QFETCH(PdfImageFit, fit);
        QFETCH(QString, shades);
        QImage stripes(90, 30, QImage::Format_RGB32);
        stripes.fill(Qt::black);
        QPainter(&stripes).fillRect(30, 0, 30, 30, kGrey);
        const QImage page = rendered(pdfImage(stripes, {.width = 90, .height = 90, .fit = fit}));
        const auto shade = [&](int x, int y) {
            const int grey = qGray(page.pixel(x, y));
            return grey < 50 ? 'b' : grey > 230 ? 'w' : 'g';
        };
        const QString probed =
            QString() + shade(55, 85) + shade(85, 85) + shade(115, 85) + ' ' + shade(85, 47) + shade(85, 123);
        QCOMPARE(probed, shades);
    }

    void dividersLeaveTheirIndentAtTheStart() {
        const PdfWidget rule = pdfDivider({.thickness = 2, .extent = 20, .indent = 100});
        QCOMPARE(spansAlong(rendered(pdfColumn({rule})), 50), (QList<Span>{{140, 439, 0}}));
        QCOMPARE(spansAlong(rendered(pdfColumn({rule}), Qt::RightToLeft), 50), (QList<Span>{{40, 339, 0}}));
        // Centred in its band of 20 points.
        QCOMPARE(spansAlong(rendered(pdfColumn({rule})), 200, Qt::Vertical), (QList<Span>{{49, 50, 0}}));
    }
};

QTEST_MAIN(PdfLayoutTest)
#include "tst_pdf_layout.moc"
