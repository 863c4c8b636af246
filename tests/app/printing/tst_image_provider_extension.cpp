/*
 * Checks how ImageProviderExtension turns links and images into pictures for a PDF, and how it
 * scales decoration pictures down. Each network test starts its own loopback server and its own
 * cache in a subfolder of one temporary folder, awaits the conversion, then checks both the
 * outcome and the number of requests the server saw. Slots ending in _data supply the rows for the
 * slot of the same name, so the slot names and the fetched column names have to stay in step.
 */
#include <QBuffer>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include "printing/image_load_error.h"
#include "printing/image_provider_extension.h"
#include "printing/pdf/pdf_document.h"
#include "printing/pdf/pdf_image.h"
#include "printing/pdf/pdf_page.h"
#include "services/image_cache.h"
#include "tests/support/await_task.h"
#include "tests/support/image_server.h"
#include "tests/support/poppler_tools.h"

namespace {

// Paints only the top left quarter white, so the rest keeps the fill colour. The painter is a
// temporary that ends with its statement, so nothing is still drawing on the image when it is
// saved.
QByteArray pngOf(QSize size, bool withAlpha) {
    QImage image(size, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(withAlpha ? QColor(200, 30, 30, 120) : QColor(Qt::darkBlue));
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

// Network pictures turned into document pictures through a real image cache
// and a loopback picture server.
class ImageProviderExtensionTest : public QObject {
    Q_OBJECT

    QTemporaryDir cacheFolder_;
    QNetworkAccessManager network_;

private slots:
    void networkPictureGoesIntoTheDocumentWhole() {
        testing::ImageServer server(pngOf({64, 48}, false));
        ImageCache cache(cacheFolder_.filePath(QStringLiteral("opaque")), network_);
        const QString link = server.url(QStringLiteral("/picture.png"));

        const QImage logo = testing::awaitTask(ImageProviderExtension::toPDF(link, cache));
        QCOMPARE(logo.size(), QSize(64, 48));
        QCOMPARE(logo.format(), QImage::Format_RGB32);
        // A second document reads the cache, not the network.
        QCOMPARE(testing::awaitTask(ImageProviderExtension::toPDF(link, cache)), logo);
        QCOMPARE(server.requests(QStringLiteral("/picture.png")), 1);

        PdfDocument document;
        // The height sets only how large the picture is drawn: at a height of 30 it must still be
        // stored with all its 64 x 48 pixels.
        document.addPage(PdfPage({}, pdfImage(logo, {.height = 30})));
        QCOMPARE(testing::PopplerFile(document.save()).pictures(), QList<QSize>{QSize(64, 48)});
    }

    void transparencyIsKept() {
        const QImage picture = ImageProviderExtension::toPDF(QImage::fromData(pngOf({20, 10}, true)));
        QCOMPARE(picture.format(), QImage::Format_ARGB32);
        // In a 20 x 10 picture the white quarter covers x below 10 and y below 5, so pixel (15, 8)
        // still has the fill's alpha of 120.
        QCOMPARE(qAlpha(picture.pixel(15, 8)), 120);
        QVERIFY(ImageProviderExtension::toPDF(QImage()).isNull());
    }

    void linksWithoutAPictureFail_data() {
        QTest::addColumn<QString>("path");
        // The exact number of requests the server must have seen; 1 also rules out a second try
        // after the failure.
        QTest::addColumn<int>("requests");
        QTest::newRow("missing") << "/missing.png" << 1;
        QTest::newRow("no picture") << "/text.png" << 1;
        // Past the bound, whether the server says so at once or never stops.
        QTest::newRow("announced past the bound") << "/huge.png" << 1;
        QTest::newRow("endless") << "/endless.png" << 1;
        // Links that are no network address are never asked for: a local
        // picture stays unread although it is one.
        QTest::newRow("local picture") << "local" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("no address") << "logo.png" << 0;
    }
    void linksWithoutAPictureFail() {
        QFETCH(QString, path);
        QFETCH(int, requests);
        testing::ImageServer server(pngOf({8, 8}, false));
        ImageCache cache(cacheFolder_.filePath(QStringLiteral("failures")), network_);
        // A path with a leading slash becomes a server address, "local" is replaced by a file link
        // below, and the rest goes in as it stands.
        QString link = path.startsWith('/') ? server.url(path) : path;
        if (path == "local") {
            const QString file = cacheFolder_.filePath(QStringLiteral("local.png"));
            QVERIFY(QImage::fromData(pngOf({8, 8}, false)).save(file));
            link = QUrl::fromLocalFile(file).toString();
        }
        QVERIFY_THROWS_EXCEPTION(
            ImageLoadError,
            testing::awaitTask(ImageProviderExtension::toPDF(link, cache), std::chrono::seconds(30)));
        QCOMPARE(server.allRequests(), requests);
        QVERIFY(cache.cached(link).isNull());
        // Cut off well before the end, not read whole and refused after. How far
        // past the bound it gets depends on how busy the machine is, not on the cut.
        QVERIFY2(server.oversizedBytesSent() < testing::ImageServer::kEndlessBytes / 2,
                 qPrintable(QString::number(server.oversizedBytesSent())));
    }

    void decorationPicturesOnlyShrinkToFit_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("decoration");
        // The tighter side sets the scale and the other is cut to whole pixels: 300 x 200 in 100 x
        // 100 scales by a third, and 66.67 becomes 66.
        QTest::newRow("wider than the box") << QSize(300, 200) << QSize(100, 100) << QSize(100, 66);
        QTest::newRow("taller than the box") << QSize(40, 200) << QSize(100, 100) << QSize(20, 100);
        QTest::newRow("too tall for a wide box") << QSize(90, 60) << QSize(200, 30) << QSize(45, 30);
        QTest::newRow("smaller: kept") << QSize(60, 30) << QSize(100, 100) << QSize(60, 30);
        QTest::newRow("exact fit: kept") << QSize(100, 40) << QSize(100, 40) << QSize(100, 40);
        // A twentieth of one pixel would be cut to 0 and leave no picture, so the height is held
        // at 1.
        QTest::newRow("hairline keeps a pixel") << QSize(1000, 1) << QSize(50, 50) << QSize(50, 1);
        QTest::newRow("empty box") << QSize(60, 30) << QSize(0, 40) << QSize();
        QTest::newRow("null picture") << QSize() << QSize(100, 100) << QSize();
    }
    void decorationPicturesOnlyShrinkToFit() {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, decoration);
        QImage source;
        if (picture.isValid()) source = QImage::fromData(pngOf(picture, false));
        const QImage decorated = ImageProviderExtension::decorationImage(source, box);
        // An invalid expected size stands for a null result. The early return below is needed
        // because a null image measures 0 x 0 while QSize() is -1 x -1, so comparing the sizes
        // would fail.
        QCOMPARE(decorated.isNull(), !decoration.isValid());
        if (decorated.isNull()) return;
        QCOMPARE(decorated.size(), decoration);
        // A picture that fits is the very same picture, untouched.
        if (decoration == picture) QCOMPARE(decorated, source);
    }

    // Shrinking blends neighbouring pixels instead of dropping every other one.
    void decorationPicturesShrinkSmoothly() {
        QImage stripes(200, 100, QImage::Format_RGB32);
        for (int x = 0; x < stripes.width(); ++x)
            for (int y = 0; y < stripes.height(); ++y)
                stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        const QImage decorated = ImageProviderExtension::decorationImage(stripes, {100, 100});
        QCOMPARE(decorated.size(), QSize(100, 50));
        // Halving the width puts one black and one white column into each pixel, so a blend lands
        // near 127, while a dropped column would leave 0 or 255.
        const int grey = qGray(decorated.pixel(50, 25));
        QVERIFY2(grey > 64 && grey < 192, qPrintable(QString::number(grey)));
    }
};

QTEST_MAIN(ImageProviderExtensionTest)
#include "tst_image_provider_extension.moc"
