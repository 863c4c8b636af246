/*
 * Checks measuring a painter path and cutting a piece out of it by distance along its outline. Two
 * simple shapes, both of total length 100, make each distance easy to turn into a point by hand.
 * The table compares the cut pieces as polygons, one per contour or per side of the wrap. Curves
 * have no such exact points, so the circle test uses geometry with small tolerances.
 */
#include <QtTest>

#include "extensions/path_extension.h"

using Polygons = QList<QPolygonF>;

namespace {

// A closed square outline of length 100, starting at its top left corner.
QPainterPath square() {
    QPainterPath path;
    // The outline runs right, down, left and up, so the corners lie at distances 25, 50 and 75 and
    // the path closes at 100.
    path.addRect(0, 0, 25, 25);
    return path;
}

// Two open contours of lengths 60 and 40.
QPainterPath twoLines() {
    QPainterPath path(QPointF(0, 0));
    path.lineTo(60, 0);
    path.moveTo(0, 10);
    path.lineTo(40, 10);
    return path;
}

}  // namespace

class PathExtensionTest : public QObject {
    Q_OBJECT

private slots:
    void totalLength() {
        QCOMPARE(PathExtension::totalLength(QPainterPath()), 0.0);
        QCOMPARE(PathExtension::totalLength(square()), 100.0);
        QCOMPARE(PathExtension::totalLength(twoLines()), 100.0);  // the jump between contours does not count
        QPainterPath rounded;
        rounded.addRoundedRect(0, 0, 120, 60, 12, 12);
        QCOMPARE(PathExtension::totalLength(rounded), rounded.length());
    }

    void pieces_data() {
        QTest::addColumn<QPainterPath>("path");
        QTest::addColumn<qreal>("start");
        QTest::addColumn<qreal>("end");
        QTest::addColumn<Polygons>("pieces");
        QTest::newRow("inside one side") << square() << 3.0 << 8.0 << Polygons{QPolygonF({{3, 0}, {8, 0}})};
        // From 10 to 30 is 15 along the top to the corner at 25, then 5 down the right side.
        QTest::newRow("round a corner")
            << square() << 10.0 << 30.0 << Polygons{QPolygonF({{10, 0}, {25, 0}, {25, 5}})};
        // Distance 90 is 15 up the left side, at (0, 10). The cut runs from there to the end at
        // 100, then starts anew from 0 to 10, which makes two pieces.
        QTest::newRow("wraps past the start")
            << square() << 90.0 << 10.0
            << Polygons{QPolygonF({{0, 10}, {0, 0}}), QPolygonF({{0, 0}, {10, 0}})};
        // -10 modulo 100 is 90, so the result is the same as in the row above.
        QTest::newRow("negative start read modulo")
            << square() << -10.0 << 10.0
            << Polygons{QPolygonF({{0, 10}, {0, 0}}), QPolygonF({{0, 0}, {10, 0}})};
        QTest::newRow("beyond the length read modulo")
            << square() << 130.0 << 150.0 << Polygons{QPolygonF({{25, 5}, {25, 25}})};
        // Equal distances give nothing, while distances a full length apart, such as 0 and 100,
        // give the whole outline.
        QTest::newRow("same start and end: nothing") << square() << 30.0 << 30.0 << Polygons{};
        // The first contour ends at 60, so 50 to 60 lies on it and the remaining 10 start the
        // second one at (0, 10).
        QTest::newRow("across two contours, each with its own move")
            << twoLines() << 50.0 << 70.0
            << Polygons{QPolygonF({{50, 0}, {60, 0}}), QPolygonF({{0, 10}, {10, 10}})};
        // The second contour must not add an empty piece when the cut stops at 60.
        QTest::newRow("ends exactly at a contour's end")
            << twoLines() << 20.0 << 60.0 << Polygons{QPolygonF({{20, 0}, {60, 0}})};
        QTest::newRow("empty path") << QPainterPath() << 0.0 << 10.0 << Polygons{};
        QTest::newRow("path of length 0") << QPainterPath(QPointF(5, 5)) << 0.0 << 10.0 << Polygons{};
    }
    void pieces() {
        QFETCH(QPainterPath, path);
        QFETCH(qreal, start);
        QFETCH(qreal, end);
        QFETCH(Polygons, pieces);
        // The copy proves that cutting leaves the caller's path as it was.
        const QPainterPath before = path;
        QCOMPARE(PathExtension::getSubPath(path, start, end).toSubpathPolygons(), pieces);
        QCOMPARE(path, before);
    }

    void wholeTurnGivesTheWholeOutline() {
        QCOMPARE(PathExtension::getSubPath(square(), 0, 100), square());
        // A full turn begun at 25 still returns the outline from its original start, not from the
        // corner at (25, 0).
        QCOMPARE(PathExtension::getSubPath(square(), 25, 125), square());
    }

    void curvedOutlinesAreCutByDistance() {
        QPainterPath circle;
        circle.addEllipse(QPointF(0, 0), 50, 50);
        const qreal length = PathExtension::totalLength(circle);
        const QPainterPath quarter = PathExtension::getSubPath(circle, length / 8, length * 3 / 8);

        QVERIFY(qAbs(PathExtension::totalLength(quarter) - length / 4) < 0.01);
        QCOMPARE(quarter.elementAt(0).type, QPainterPath::MoveToElement);
        const QPointF first = quarter.elementAt(0);
        const QPointF last = quarter.currentPosition();
        // Still on the circle, a quarter turn apart.
        QVERIFY(qAbs(std::hypot(first.x(), first.y()) - 50) < 0.05);
        QVERIFY(qAbs(std::hypot(last.x(), last.y()) - 50) < 0.05);
        // A dot product near 0 means a right angle between the two radii. In the next check, two
        // equal radii of 50 give 50 * 50 = 2500, so the cut starts at an eighth of the circle.
        QVERIFY(qAbs(QPointF::dotProduct(first, last)) < 0.5);
        QVERIFY(qAbs(QPointF::dotProduct(circle.pointAtPercent(0.125), first) - 2500) < 1);
    }
};

QTEST_GUILESS_MAIN(PathExtensionTest)
#include "tst_path_extension.moc"
