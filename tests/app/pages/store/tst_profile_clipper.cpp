#include <QtTest>

#include "pages/store/profile_clipper.h"

// The cover's outline: where the notch's points fall in either direction,
// and what the outline leaves in and out.
class ProfileClipperTest : public QObject {
    Q_OBJECT

    static constexpr QSizeF kSize{736, 260};

private slots:
    void notchPoints_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QPointF>("expected");
        // Left to right the notch's middle is 100 from the left edge.
        const QList<std::pair<QString, QPointF>> ltr{
            {"center", {100, 250}},         {"firstCornor0", {30, 260}},    {"firstCornor1", {40, 260}},
            {"secoundCornor0", {170, 260}}, {"secoundCornor1", {160, 260}}, {"secoundCornor2", {160, 250}}};
        // Right to left, 100 from the right edge.
        const QList<std::pair<QString, QPointF>> rtl{
            {"center", {636, 250}},         {"firstCornor0", {566, 260}},   {"firstCornor1", {576, 260}},
            {"secoundCornor0", {706, 260}}, {"secoundCornor1", {696, 260}}, {"secoundCornor2", {696, 250}}};
        for (const auto& [name, point] : ltr)
            QTest::newRow(qPrintable("ltr " + name)) << Qt::LeftToRight << name << point;
        for (const auto& [name, point] : rtl)
            QTest::newRow(qPrintable("rtl " + name)) << Qt::RightToLeft << name << point;
    }
    void notchPoints() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, point);
        QFETCH(QPointF, expected);
        ProfileClipper clipper(direction);
        clipper.preparing(kSize);
        const QMap<QString, QPointF> points{{"center", clipper.center(kSize)},
                                            {"firstCornor0", clipper.firstCornor0(kSize)},
                                            {"firstCornor1", clipper.firstCornor1(kSize)},
                                            {"secoundCornor0", clipper.secoundCornor0(kSize)},
                                            {"secoundCornor1", clipper.secoundCornor1(kSize)},
                                            {"secoundCornor2", clipper.secoundCornor2(kSize)}};
        QCOMPARE(points.value(point), expected);
    }

    // The notch is cut out of the rectangle, the rest of it stays, in both directions.
    void theOutlineLeavesTheNotchOut_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<qreal>("middle");
        QTest::newRow("ltr") << Qt::LeftToRight << 100.0;
        QTest::newRow("rtl") << Qt::RightToLeft << 636.0;
    }
    void theOutlineLeavesTheNotchOut() {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(qreal, middle);
        ProfileClipper clipper(direction);
        const QPainterPath outline = clipper.getClip(kSize);
        QCOMPARE(outline.fillRule(), Qt::WindingFill);
        // Inside the half disc: out.
        QVERIFY(!outline.contains(QPointF(middle, 255)));
        QVERIFY(!outline.contains(QPointF(middle, 200)));
        QVERIFY(!outline.contains(QPointF(middle - 55, 255)));
        // Just above the disc, and beside the flare: in.
        QVERIFY(outline.contains(QPointF(middle, 185)));
        QVERIFY(outline.contains(QPointF(middle + 75, 258)));
        QVERIFY(outline.contains(QPointF(middle - 75, 258)));
        // The mirror place of the notch is whole.
        QVERIFY(outline.contains(QPointF(kSize.width() - middle, 255)));
        // Round corners.
        QVERIFY(!outline.contains(QPointF(0.5, 0.5)));
        QVERIFY(outline.contains(QPointF(368, 130)));
    }

    void aNewOutlineWhenTheNotchMoves() {
        ProfileClipper wide(Qt::LeftToRight);
        wide.preparing(kSize);
        ProfileClipper same(Qt::LeftToRight);
        same.preparing(kSize);
        QVERIFY(!same.shouldReclip(wide));
        ProfileClipper narrow(Qt::LeftToRight);
        narrow.preparing(QSizeF(400, 260));
        QVERIFY(narrow.shouldReclip(wide));
        ProfileClipper mirrored(Qt::RightToLeft);
        mirrored.preparing(QSizeF(200, 260));
        ProfileClipper mirroredLtr(Qt::LeftToRight);
        mirroredLtr.preparing(QSizeF(200, 260));
        // 200 wide: the fraction is one half either way; the direction still differs.
        QCOMPARE(mirrored.fraction(), mirroredLtr.fraction());
        QVERIFY(mirrored.shouldReclip(mirroredLtr));
    }
};

QTEST_MAIN(ProfileClipperTest)
#include "tst_profile_clipper.moc"
