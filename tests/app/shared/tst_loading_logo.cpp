/*
 * Checks the loading logo in its two forms, an animated GIF and a still PNG, against the built
 * assets. The widget tests look at frames and at a grabbed picture, while the last test compares
 * the shared byte and image results with the file. The assets root has to be set before anything
 * is loaded, which initTestCase does once for all tests.
 */
#include <QFile>
#include <QMovie>
#include <QtTest>

#include "shared/loading_logo.h"
#include "tests/support/await_task.h"
#include "utils/assets.h"

class LoadingLogoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Assets::setRoot(TAVOK_BUILT_ASSETS); }

    void providersNameTheAssets() {
        QCOMPARE(LoadingLogoType(LoadingLogoType::png).provider(), "logo.png");
        QCOMPARE(LoadingLogoType(LoadingLogoType::gif).provider(), "logo.gif");
        // Usable wherever an image file is taken.
        for (LoadingLogoType type : {LoadingLogoType::png, LoadingLogoType::gif})
            QVERIFY2(!QImage(type.file()).isNull(), qPrintable(type.file()));
    }

    void theGifMovesAndThePngStaysStill() {
        LoadingLogo gif(LoadingLogoType::gif, 50, 50);
        QVERIFY(gif.movie());
        // More than one frame is needed for the wait below to end, since it polls until the
        // current frame differs from the first.
        QVERIFY(gif.movie()->frameCount() > 1);
        gif.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gif));
        const QImage first = gif.currentFrame();
        QVERIFY(!first.isNull());
        QTRY_VERIFY(gif.currentFrame() != first);

        LoadingLogo png(LoadingLogoType::png, 50, 50);
        QVERIFY(!png.movie());
        QCOMPARE(png.currentFrame().size(), QSize(512, 512));
    }

    void fitsInsideWithoutCropping() {
        // A wide box: the square logo is as high as the box and centred across it.
        LoadingLogo logo(LoadingLogoType::png, 240, 120);
        QCOMPARE(logo.size(), QSize(240, 120));
        const QImage shown = logo.grab().toImage();
        // Ink is a pixel that is neither fully transparent nor of the window colour, so a filled
        // background does not count as logo.
        auto columnHasInk = [&](int x) {
            for (int y = 0; y < shown.height(); ++y)
                if (qAlpha(shown.pixel(x, y)) > 0 &&
                    shown.pixelColor(x, y) != logo.palette().window().color())
                    return true;
            return false;
        };
        // The logo becomes 120 × 120 and starts at (240 - 120) / 2 = 60, so it covers columns 60
        // to 179. Columns 10 and 229 lie in the side margins and 120 is in the middle.
        QVERIFY(!columnHasInk(10));
        QVERIFY(!columnHasInk(229));
        QVERIFY(columnHasInk(120));
    }

    void logoBytesAndImage() {
        QFile file(Assets::path("logo.png"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(testing::awaitTask(LoadingLogo::logoBytes().future()), file.readAll());
        // Compares addresses: both calls must return the one shared object, not equal copies.
        QVERIFY(&LoadingLogo::logoBytes() == &LoadingLogo::logoBytes());
        const QImage image = testing::awaitTask(LoadingLogo::appPDFLogo().future());
        QCOMPARE(image.size(), QSize(512, 512));
        QVERIFY(image.hasAlphaChannel());
    }
};

QTEST_MAIN(LoadingLogoTest)
#include "tst_loading_logo.moc"
