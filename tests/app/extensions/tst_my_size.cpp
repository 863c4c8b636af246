/*
 * Checks the size helpers: the shorter side, and the whole-number width and height used as a crop
 * ratio. Sizes that cannot give two positive whole numbers must be refused with
 * std::invalid_argument. QSize and QSizeF inputs are expected to agree wherever both can express
 * the size.
 */
#include <QtTest>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "extensions/my_size.h"

class MySizeTest : public QObject {
    Q_OBJECT

private slots:
    void minIsTheShorterSide() {
        QCOMPARE(MySize::min(QSize(736, 260)), 260);
        QCOMPARE(MySize::min(QSize(30, 400)), 30);
        QCOMPARE(MySize::min(QSizeF(2.5, 7)), 2.5);
    }

    void cropAspectRatio_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The ratio keeps the given numbers and is not reduced to 184 by 65.
        QTest::newRow("store cover, unreduced") << QSizeF(736, 260) << 736 << 260;
        QTest::newRow("square") << QSizeF(512, 512) << 512 << 512;
        QTest::newRow("fractions round") << QSizeF(736.4, 259.6) << 736 << 260;
        // 0.5 rounds up to 1 and is accepted, while 0.4 rounds to 0 and is refused below.
        QTest::newRow("half a pixel is one") << QSizeF(0.5, 3) << 1 << 3;
    }
    void cropAspectRatio() {
        QFETCH(QSizeF, size);
        QFETCH(int, width);
        QFETCH(int, height);
        const MySize::AspectRatio ratio = MySize::cropAspectRatio(size);
        QCOMPARE(ratio.width, width);
        QCOMPARE(ratio.height, height);
        // Fractional rows such as 736.4 are skipped, because toSize() would change them.
        if (size == size.toSize()) QVERIFY(MySize::cropAspectRatio(size.toSize()) == ratio);
    }

    void cropAspectRatioRefusesSizesNoPictureHas_data() {
        const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
        const qreal infinity = std::numeric_limits<qreal>::infinity();
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("no width") << QSizeF(0, 260);
        QTest::newRow("negative height") << QSizeF(736, -1);
        QTest::newRow("below half a pixel") << QSizeF(0.4, 10);
        QTest::newRow("not a number") << QSizeF(nan, 10);
        QTest::newRow("infinite") << QSizeF(10, infinity);
        // 1e12 is far above 2,147,483,647, the largest 32-bit int.
        QTest::newRow("beyond whole numbers") << QSizeF(1e12, 10);
    }
    void cropAspectRatioRefusesSizesNoPictureHas() {
        QFETCH(QSizeF, size);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MySize::cropAspectRatio(size));
        // NaN, infinity and 1e12 have no int equivalent, so these rows skip the QSize overload.
        // 0.4 by 10 does reach it, as 0 by 10.
        if (std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() < 1e9)
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MySize::cropAspectRatio(size.toSize()));
    }
};

QTEST_APPLESS_MAIN(MySizeTest)
#include "tst_my_size.moc"
