/*
 * Runs the picture helpers on small two-coloured images and compares sizes, pixels and bytes with
 * values worked out by hand. Each picture comes from halves(), so a wrong stretch shows up in the
 * colours as well as in the size. The resize tests run once per data row. The last two tests
 * follow a picture into PNG bytes and into a crop result, and decode those bytes again to check
 * them.
 */
#include <QPainter>
#include <QtTest>

#include "models/my_crop_image_result.h"
#include "models/my_ui_image.h"

namespace {

// Left half red, right half blue: a stretch keeps the halves, a cut would not.
QImage halves(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so drawing is finished before the
    // image is returned.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    return image;
}

}  // namespace

class MyUiImageTest : public QObject {
    Q_OBJECT

private slots:
    void keepRatioIsAtMostAThousandWide_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("stored");
        QTest::newRow("narrow, unchanged") << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("a thousand, same size") << QSize(1000, 750) << QSize(1000, 750);
        QTest::newRow("twice as wide") << QSize(2000, 1000) << QSize(1000, 500);
        // The height follows the width: 700 * 1000 / 1062 = 659.1, stored as 659. The next row
        // gives 7 * 1000 / 3000 = 2.3, stored as 2.
        QTest::newRow("a factor that does not divide") << QSize(1062, 700) << QSize(1000, 659);
        QTest::newRow("tall and thin") << QSize(3000, 7) << QSize(1000, 2);
    }
    void keepRatioIsAtMostAThousandWide() {
        QFETCH(QSize, source);
        QFETCH(QSize, stored);
        const QImage picture = halves(source);
        const QImage resized = MyUiImage::resizeImageKeepRatio(picture);
        QCOMPARE(resized.size(), stored);
        if (source.width() < 1000) QCOMPARE(resized, picture);
    }

    void resizeStretchesTheWholePicture_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QSize>("size");
        QTest::newRow("to a square, high") << 240.0 << 240.0 << int(FilterQuality::high) << QSize(240, 240);
        QTest::newRow("wider, medium") << 736.0 << 260.0 << int(FilterQuality::medium) << QSize(736, 260);
        // Sides are rounded to whole pixels, 99.6 to 100 and 10.2 to 10. In the next row 0.2 would
        // round to 0, an empty image, so 1 is the least side.
        QTest::newRow("fractions, low") << 99.6 << 10.2 << int(FilterQuality::low) << QSize(100, 10);
        QTest::newRow("below a pixel") << 0.2 << 0.2 << int(FilterQuality::none) << QSize(1, 1);
    }
    void resizeStretchesTheWholePicture() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, quality);
        QFETCH(QSize, size);
        const QImage resized =
            MyUiImage::resizeImage(halves({400, 300}), width, height, FilterQuality(quality));
        QCOMPARE(resized.size(), size);
        // A 1x1 result has no separate halves to sample.
        if (size.width() > 2) {
            QCOMPARE(resized.pixelColor(0, size.height() / 2), QColor(Qt::red));
            QCOMPARE(resized.pixelColor(size.width() - 1, size.height() / 2), QColor(Qt::blue));
        }
    }

    void percentageScalesBothSides() {
        QCOMPARE(MyUiImage::resizeImagePercentage(halves({400, 300}), 0.5).size(), QSize(200, 150));
    }

    void pngBytesDecodeToThePicture() {
        const QImage picture = halves({30, 20});
        const auto bytes = MyUiImage::uint8List(picture);
        QVERIFY(bytes);
        QVERIFY(bytes->startsWith("\x89PNG"));
        // Image equality also compares the pixel format, and the decoder may choose another one
        // than ARGB32.
        QCOMPARE(QImage::fromData(*bytes).convertToFormat(QImage::Format_ARGB32), picture);
        QVERIFY(!MyUiImage::uint8List(QImage()));
        QCOMPARE(MyUiImage::metadata().contentType, QStringLiteral("image/png"));
    }

    void cropResultKeepsItsCropWithAnotherPicture() {
        const MyCropImageResult result(halves({500, 500}), {QRect(10, 20, 300, 300), 1, true});
        // The crop reaches x = 310, beyond the new 240 pixel picture, and must still be carried
        // over unscaled.
        const MyCropImageResult resized = result.copyWith(halves({240, 240}));
        QCOMPARE(resized.crop(), result.crop());
        QCOMPARE(resized.picture().size(), QSize(240, 240));
        QCOMPARE(QImage::fromData(*resized.data()).size(), QSize(240, 240));
        QVERIFY(!MyCropImageResult(QImage(), {}).data());
    }
};

QTEST_MAIN(MyUiImageTest)
#include "tst_my_ui_image.moc"
