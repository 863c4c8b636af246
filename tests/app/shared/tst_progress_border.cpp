/*
 * Checks a border that draws a piece of an outline in one colour and the rest in another: first
 * its paths, then the pixels it paints on a transparent image, then its value operations. Most of
 * the geometry uses a square of side 100 with sharp corners, whose outline is 400 long and runs
 * clockwise from the top left, so a share of progress can be read as a length or as whole edges.
 * The last tests go through the painter, one of them in a shown view, where an equal border must
 * cause no repaint.
 */
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "extensions/path_extension.h"
#include "shared/borders/progress_border.h"
#include "shared/borders/progress_border_painter.h"
#include "shared/borders/progress_border_view.h"

namespace {

const QColor kSide(0xD32F2F);
const QColor kRest(0x1565C0);
const QRectF kSquare(0, 0, 100, 100);

// The other fields keep their defaults, a solid line with alignment -1, which puts the stroke
// inside the rectangle.
BorderSide sideOf(const QColor& color, qreal width) {
    BorderSide side;
    side.color = color;
    side.width = width;
    return side;
}

ProgressBorder square(qreal progress, std::optional<qreal> segment) {
    return {sideOf(kSide, 4), BorderRadius{}, progress, segment, kRest};
}

// What a painted square shows in the middle of each edge's stroke: 's' side
// colour, 'r' rest colour, '.' nothing; top, right, bottom, left.
QString edgesOf(const QImage& image) {
    QString edges;
    // A stroke 4 wide inside the square covers pixels 0 to 3 and 96 to 99 across each edge, so 2
    // and 97 fall within it.
    for (QPoint at : {QPoint(50, 2), QPoint(97, 50), QPoint(50, 97), QPoint(2, 50)}) {
        const QColor pixel = image.pixelColor(at);
        // Alpha is tested first because rgb() leaves it out. A colour that is neither of the two
        // gives '?', so a blend fails the comparison instead of passing for one of them.
        edges += pixel.alpha() == 0           ? '.'
                 : pixel.rgb() == kSide.rgb() ? 's'
                 : pixel.rgb() == kRest.rgb() ? 'r'
                                              : '?';
    }
    return edges;
}

// The image stays 100 by 100 whatever the rectangle, so results for different rectangles can be
// compared with each other.
QImage painted(const ProgressBorder& border, const QRectF& rect = kSquare,
               Qt::LayoutDirection direction = Qt::LeftToRight) {
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    border.paint(painter, rect, direction);
    return image;
}

// Counts its paintings, to see which new painters cause one.
class CountingBorderView : public ProgressBorderView {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        ProgressBorderView::paintEvent(event);
    }
};

}  // namespace

class ProgressBorderTest : public QObject {
    Q_OBJECT

private slots:
    void pieceAndRest_data() {
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<std::optional<qreal>>("segment");
        QTest::addColumn<qreal>("pieceLength");
        QTest::addColumn<qreal>("restLength");
        QTest::addColumn<QPointF>("pieceStart");
        QTest::addColumn<QString>("edges");

        const std::optional<qreal> none;
        QTest::newRow("nothing at 0") << 0.0 << none << 0.0 << 0.0 << QPointF() << "....";
        QTest::newRow("a quarter from the start")
            << 0.25 << none << 100.0 << 300.0 << QPointF(0, 0) << "srrr";
        // With no segment, a full progress gives a rest as long as the whole outline, and being
        // painted second it hides the piece.
        QTest::newRow("whole, rest on top") << 1.0 << none << 400.0 << 400.0 << QPointF(0, 0) << "rrrr";
        QTest::newRow("half segment at 0")
            << 0.0 << std::optional<qreal>(0.5) << 200.0 << 200.0 << QPointF(0, 0) << "ssrr";
        // Progress 0.75 starts the piece at 300, the bottom left corner. Half the outline is 200,
        // so it runs up the left edge to 400 and on along the top to 100, leaving right and bottom
        // to the rest.
        QTest::newRow("half segment wraps past the start")
            << 0.75 << std::optional<qreal>(0.5) << 200.0 << 200.0 << QPointF(0, 100) << "srrs";
    }

    void pieceAndRest() {
        QFETCH(qreal, progress);
        QFETCH(std::optional<qreal>, segment);
        QFETCH(qreal, pieceLength);
        QFETCH(qreal, restLength);
        QFETCH(QPointF, pieceStart);
        QFETCH(QString, edges);

        const ProgressBorder border = square(progress, segment);
        const QPainterPath piece = border.getOuterPath(kSquare);
        QVERIFY(qAbs(PathExtension::totalLength(piece) - pieceLength) < 0.01);
        // The second argument asks for the rest in place of the piece.
        QVERIFY(qAbs(PathExtension::totalLength(border.getOuterPath(kSquare, true)) - restLength) < 0.01);
        // A piece of length 0 has no starting point to compare.
        if (pieceLength > 0) QCOMPARE(piece.pointAtPercent(0), pieceStart);
        QCOMPARE(edgesOf(painted(border)), edges);
    }

    void innerPathFollowsTheStrokeAlignment_data() {
        QTest::addColumn<qreal>("align");
        QTest::addColumn<qreal>("inset");
        // The inset is the part of the width that lies inside, 4 * (1 - align) / 2: 4 for -1, 2
        // for 0 and 0 for 1.
        QTest::newRow("inside") << -1.0 << 4.0;
        QTest::newRow("centre") << 0.0 << 2.0;
        QTest::newRow("outside") << 1.0 << 0.0;
    }

    void innerPathFollowsTheStrokeAlignment() {
        QFETCH(qreal, align);
        QFETCH(qreal, inset);
        BorderSide side = sideOf(kSide, 4);
        side.strokeAlign = align;
        const ProgressBorder border(side, BorderRadius{}, 1.0, std::nullopt, kRest);
        QCOMPARE(border.getInnerPath(kSquare).boundingRect(), kSquare.adjusted(inset, inset, -inset, -inset));
    }

    void drawsNothing_data() {
        QTest::addColumn<ProgressBorder>("border");
        QTest::addColumn<QRectF>("rect");
        // A rectangle without width and one with a negative height are both empty, though the side
        // could be drawn. The last row is the reverse: a good rectangle with a side that is not
        // drawn.
        QTest::newRow("no width") << square(1, std::nullopt) << QRectF(10, 10, 0, 50);
        QTest::newRow("upside down") << square(1, std::nullopt) << QRectF(10, 60, 50, -20);
        QTest::newRow("side not drawn")
            << ProgressBorder(BorderSide::none(), BorderRadius{}, 1, std::nullopt, kRest) << kSquare;
    }

    void drawsNothing() {
        QFETCH(ProgressBorder, border);
        QFETCH(QRectF, rect);
        // Must match the size and format painted() uses, as the two images are compared whole.
        QImage blank(100, 100, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        QCOMPARE(painted(border, rect), blank);
    }

    void rightToLeftSwapsCornersByTextDirection() {
        // The final true makes the radii follow the text direction, so the 30 belongs to the top
        // left corner from left to right and to the top right one from right to left.
        const BorderRadius topStart{30, 0, 0, 0, true};
        const ProgressBorder border(sideOf(kSide, 4), topStart, 1.0, std::nullopt, kRest);
        // The outline starts where the top-left corner ends: 30 in when that corner is round.
        QCOMPARE(border.getOuterPath(kSquare).pointAtPercent(0), QPointF(30, 0));
        QCOMPARE(border.getOuterPath(kSquare, false, Qt::RightToLeft).pointAtPercent(0), QPointF(0, 0));
        // The painted square corner is the start corner's opposite.
        QCOMPARE(painted(border).pixelColor(2, 2).alpha(), 0);
        // Pixel (97, 2) lies in a sharp corner here and is painted. Once that corner is round, the
        // pixel is about 39 from the centre of its arc, beyond the radius of 30, and stays empty.
        QVERIFY(painted(border).pixelColor(97, 2).alpha() > 0);
        QVERIFY(painted(border, kSquare, Qt::RightToLeft).pixelColor(2, 2).alpha() > 0);
        QCOMPARE(painted(border, kSquare, Qt::RightToLeft).pixelColor(97, 2).alpha(), 0);
        // Plain radii stay where they are.
        const ProgressBorder plain(sideOf(kSide, 4), BorderRadius{30, 0, 0, 0, false}, 1.0, std::nullopt,
                                   kRest);
        QCOMPARE(plain.getOuterPath(kSquare, false, Qt::RightToLeft).pointAtPercent(0), QPointF(30, 0));
    }

    void valueOperations_data() {
        QTest::addColumn<ProgressBorder>("actual");
        QTest::addColumn<ProgressBorder>("expected");

        const ProgressBorder base(sideOf(kSide, 3), BorderRadius::circularByTextDirection(16), 0.2, 0.5,
                                  kRest);
        const ProgressBorder far(sideOf(kSide, 5), BorderRadius::circularByTextDirection(24), 0.6,
                                 std::nullopt, kRest);
        // An empty argument to copyWith() means keep the field, so it cannot be used to remove a
        // segment.
        QTest::newRow("copyWith progress keeps segment and rest")
            << base.copyWith(std::nullopt, std::nullopt, 0.9)
            << ProgressBorder(sideOf(kSide, 3), BorderRadius::circularByTextDirection(16), 0.9, 0.5, kRest);
        QTest::newRow("copyWith side and radius")
            << base.copyWith(sideOf(kRest, 1), BorderRadius::circular(2))
            << ProgressBorder(sideOf(kRest, 1), BorderRadius::circular(2), 0.2, 0.5, kRest);
        // Only lengths are scaled: the width goes from 3 to 6 and the radii from 16 to 32, while
        // progress and segment are shares of the outline and stay.
        QTest::newRow("scale keeps radii by text direction")
            << base.scale(2)
            << ProgressBorder(sideOf(kSide, 6), BorderRadius::circularByTextDirection(32), 0.2, 0.5, kRest);
        // A width of 0 is not enough to be equal: scaling to nothing must also change the style to
        // none.
        BorderSide hidden = sideOf(kSide, 0);
        hidden.style = BorderSide::Style::none;
        QTest::newRow("scale by 0 hides the side")
            << base.scale(0)
            << ProgressBorder(hidden, BorderRadius::circularByTextDirection(0), 0.2, 0.5, kRest);
        // Widths 3 and 5 give 4, radii 16 and 24 give 20, and progress 0.2 and 0.6 gives 0.4. The
        // missing segment counts as 0, so 0.5 becomes 0.25.
        QTest::newRow("lerp halfway, a lone segment against 0")
            << ProgressBorder::lerp(base, far, 0.5)
            << ProgressBorder(sideOf(kSide, 4), BorderRadius::circularByTextDirection(20), 0.4, 0.25, kRest);
        QTest::newRow("lerp of two absent segments stays absent")
            << ProgressBorder::lerp(far, far.copyWith(std::nullopt, std::nullopt, 1.0), 0.5)
            << far.copyWith(std::nullopt, std::nullopt, 0.8);
        QTest::newRow("lerpFrom is lerp from the other")
            << far.lerpFrom(base, 0.25) << ProgressBorder::lerp(base, far, 0.25);
        QTest::newRow("lerpTo is lerp to the other")
            << base.lerpTo(far, 0.25) << ProgressBorder::lerp(base, far, 0.25);
    }

    void valueOperations() {
        QFETCH(ProgressBorder, actual);
        QFETCH(ProgressBorder, expected);
        QVERIFY2(actual == expected, qPrintable(actual.toString() + " vs " + expected.toString()));
        // Equal borders must hash alike, or a hash table would not find them.
        QCOMPARE(qHash(actual), qHash(expected));
    }

    void equalityTakesEveryField() {
        const ProgressBorder base(sideOf(kSide, 3), BorderRadius::circular(16), 0.2, 0.5, kRest);
        // Each entry differs from base in one field. The one without a segment is built in full,
        // since copyWith() would keep the 0.5.
        const QList<ProgressBorder> others = {
            base.copyWith(sideOf(kSide, 4)),
            base.copyWith(std::nullopt, BorderRadius::circularByTextDirection(16)),
            base.copyWith(std::nullopt, std::nullopt, 0.3),
            ProgressBorder(base.side(), base.borderRadius(), 0.2, std::nullopt, kRest),
            ProgressBorder(base.side(), base.borderRadius(), 0.2, 0.5, kSide),
        };
        for (const ProgressBorder& other : others) QVERIFY2(!(other == base), qPrintable(other.toString()));
        QCOMPARE(base.toString(),
                 "ProgressBorder(BorderSide(#ffd32f2f, 3, solid, -1), BorderRadius(16, 16, 16, 16), 0.2, "
                 "round, 0.5, "
                 "#ff1565c0)");
    }

    void painterRepaintsOnlyForAnotherBorder() {
        CountingBorderView view;
        view.resize(120, 80);
        view.setPainter(ProgressBorderPainter(square(0.25, std::nullopt)));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_VERIFY(view.paints > 0);
        // Showing a window may paint it more than once, so the count is taken after things have
        // settled.
        QTest::qWait(50);
        const int before = view.paints;

        // A new painter object with an equal border: the values decide, not the object.
        view.setPainter(ProgressBorderPainter(square(0.25, std::nullopt)));
        QTest::qWait(50);
        QCOMPARE(view.paints, before);

        view.setPainter(ProgressBorderPainter(square(0.5, std::nullopt)));
        // Exactly one more painting, which also shows that the equal painter left none pending.
        QTRY_COMPARE(view.paints, before + 1);
        QVERIFY(!ProgressBorderPainter(square(0.5, std::nullopt))
                     .shouldRepaint(ProgressBorderPainter(square(0.5, std::nullopt))));
    }

    void painterCoversItsWholeCanvas() {
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ProgressBorderPainter(square(0.25, std::nullopt)).paint(painter, QSizeF(100, 100), Qt::LeftToRight);
        // Ends the drawing before the pixels are read.
        painter.end();
        QCOMPARE(edgesOf(image), "srrr");
    }
};

QTEST_MAIN(ProgressBorderTest)
#include "tst_progress_border.moc"
