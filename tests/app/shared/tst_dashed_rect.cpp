#include <QtTest>

#include "shared/borders/dashed_rect.h"

namespace {

const QColor kDash(0xD32F2F);

}  // namespace

class DashedRectTest : public QObject {
    Q_OBJECT

private slots:
    void dashesAlternateAlongTheOutlineOverTheChild() {
        auto* child = new QWidget;
        child->setAutoFillBackground(true);
        QPalette palette = child->palette();
        palette.setColor(QPalette::Window, Qt::white);
        child->setPalette(palette);
        DashedRect frame(child, kDash, BorderRadius::circular(0));
        frame.resize(200, 100);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));

        QCOMPARE(child->geometry(), frame.rect().adjusted(2, 2, -2, -2));
        const QImage image = frame.grab().toImage();
        // Along the top edge, in the child's first row, from the outline's start:
        // dashes 10 long (with a round cap of 2 at each end) every 20.
        QString pattern;
        for (int x = 7; x < 180; x += 10) pattern += image.pixelColor(x, 2).rgb() == kDash.rgb() ? '-' : ' ';
        QCOMPARE(pattern, "- - - - - - - - - ");
        // The stroke is 4 wide: it reaches the edge and 2 pixels into the child.
        QCOMPARE(image.pixelColor(7, 0).rgb(), kDash.rgb());
        QCOMPARE(image.pixelColor(7, 6).rgb(), QColor(Qt::white).rgb());
        // The left edge is dashed too.
        QString left;
        for (int y = 7; y < 90; y += 10) left += image.pixelColor(1, y).rgb() == kDash.rgb() ? '-' : ' ';
        QVERIFY2(left.contains('-') && left.contains(' '), qPrintable(left));
    }
};

QTEST_MAIN(DashedRectTest)
#include "tst_dashed_rect.moc"
