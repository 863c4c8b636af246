/*
 * Pins the shimmer's two colours: a translucent grey base, alpha 77 of 255, and an opaque lighter
 * highlight.
 */
#include <QColor>
#include <QtTest>

#include "shared/my_shimmer.h"

class MyShimmerTest : public QObject {
    Q_OBJECT

private slots:
    void shimmerColours() {
        QCOMPARE(MyShimmer::baseColor(), QColor(0xE0, 0xE0, 0xE0, 77));
        QCOMPARE(MyShimmer::highlightColor(), QColor(0xF5, 0xF5, 0xF5));
    }
};

QTEST_GUILESS_MAIN(MyShimmerTest)
#include "tst_my_shimmer.moc"
