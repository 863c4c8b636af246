/*
 * Drives the image cropper the way a user would and checks what comes back. Some cases go through
 * the asynchronous crop calls: they queue an action on the dialog first, then wait for the call,
 * and the action runs while that wait turns the event loop. The others build a CropDialog directly
 * from an in-memory picture and press its buttons, slider and canvas, reading the frame or the
 * result straight after. The crop calls get their input from a picture file written into a
 * temporary folder shared by the whole run.
 */
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "shared/crop_dialog.h"
#include "shared/image_cropper.h"
#include "tests/support/await_task.h"
#include "utils/assets.h"
#include "widgets/theme_service.h"

namespace {

// A picture file of the size: a gradient with a red top-left quarter.
QString pictureFile(const QTemporaryDir& folder, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, Qt::yellow);
    gradient.setColorAt(1, Qt::darkGreen);
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::red);
    // The name is fixed, so each call overwrites the picture before it: a returned path holds the
    // requested size only until the next call.
    const QString path = folder.filePath(QStringLiteral("picked.png"));
    image.save(path);
    return path;
}

// Does what the user does once the dialog shows.
void whenCropDialogShows(std::function<void(CropDialog&)> act) {
    // The zero timer fires only once the event loop runs, so this has to be called before the crop
    // call is awaited. The search ends at the first visible dialog, and nothing touches that
    // dialog after the action, which may have deleted it.
    QTimer::singleShot(0, [act] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CropDialog*>(widget); dialog && dialog->isVisible())
                return act(*dialog);
        // Inside the lambda this records the failure and leaves the lambda only; it does not end
        // the crop call being awaited.
        QFAIL("no crop dialog shown");
    });
}

using CropDialogAction = std::function<void(CropDialog&)>;

double ratioOf(QRectF frame) {
    return frame.width() / frame.height();
}

}  // namespace

// Lets a test data column carry the action. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(CropDialogAction)

class ImageCropperTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    // A widget can be a plain member here because QTEST_MAIN creates the application before the
    // test object.
    QWidget window_;

private slots:
    // The dialog translates itself: the translations are the source tree's.
    void initTestCase() { Assets::setRoot(TAVOK_SOURCE_ASSETS); }
    void init() { window_.show(); }

    // The sizes cover a picture smaller than 240 on both sides, a wide one and a tall one. The
    // move is larger than any of them, so the frame is also pushed against its limits before OK.
    void profilesAreStoredAt240Whatever() {
        for (const QSize size : {QSize(50, 80), QSize(1200, 600), QSize(3000, 4000)}) {
            const QString file = pictureFile(folder_, size);
            whenCropDialogShows([](CropDialog& dialog) {
                dialog.canvas()->setZoom(2.5);
                dialog.canvas()->moveFrame({10000, 10000});
                dialog.okButton()->click();
            });
            const auto result = testing::awaitTask(ImageCropper::cropProfile(MyBuildContext(&window_), file));
            QVERIFY(result);
            QCOMPARE(result->picture().size(), QSize(240, 240));
            // The encoded bytes are decoded again, so the stored data is checked as well as the
            // picture in memory.
            QCOMPARE(QImage::fromData(*result->data()).size(), QSize(240, 240));
        }
    }

    void coversAreStoredAtExactlyTheirRatio() {
        const QString file = pictureFile(folder_, {900, 900});
        // At 736:260 a frame 900 wide would be about 317.9 high, not a whole number of pixels, yet
        // the stored size must still be exact.
        for (const double zoom : {1.0, 3.7}) {
            whenCropDialogShows([zoom](CropDialog& dialog) {
                dialog.canvas()->setZoom(zoom);
                dialog.okButton()->click();
            });
            const auto result =
                testing::awaitTask(ImageCropper::cropImage(MyBuildContext(&window_), file, 736, 260));
            QVERIFY(result);
            QCOMPARE(result->picture().size(), QSize(736, 260));
        }
    }

    void cancelGivesNothing() {
        const QString file = pictureFile(folder_, {400, 300});
        whenCropDialogShows([](CropDialog& dialog) { dialog.cancelButton()->click(); });
        QVERIFY(!testing::awaitTask(ImageCropper::cropProfile(MyBuildContext(&window_), file, false)));
    }

    // A dialog that goes without OK or Cancel counts as cancelled: the crop
    // call still ends.
    void aDialogGoneWithoutAnAnswerGivesNothing_data() {
        QTest::addColumn<CropDialogAction>("leave");
        QTest::newRow("window closed") << CropDialogAction([](CropDialog& dialog) { dialog.close(); });
        QTest::newRow("dialog deleted") << CropDialogAction([](CropDialog& dialog) { delete &dialog; });
        QTest::newRow("parent deleted")
            << CropDialogAction([](CropDialog& dialog) { delete dialog.parentWidget(); });
    }
    void aDialogGoneWithoutAnAnswerGivesNothing() {
        QFETCH(CropDialogAction, leave);
        const QString file = pictureFile(folder_, {400, 300});
        auto* window = new QWidget;
        window->show();
        // A row may delete this window along with the dialog. The pointer then turns null and the
        // delete at the end does nothing; in the other rows it frees the window.
        QPointer<QWidget> alive(window);
        whenCropDialogShows(leave);
        QVERIFY(!testing::awaitTask(ImageCropper::cropProfile(MyBuildContext(window), file),
                                    std::chrono::seconds(5)));
        delete alive.data();
    }

    // The tool buttons are filled with the primary colour; their icons are
    // drawn in the colour of the buttons' text so they read in both themes.
    void toolIconsTakeTheButtonsTextColour() {
        QImage picture(200, 100, QImage::Format_ARGB32);
        picture.fill(Qt::gray);
        CropDialog dialog(picture, QSizeF(1, 1), CropCanvas::Outline::ellipse);
        const QColor onButton = ThemeService::baseTheme().colors.onPrimary;
        for (QPushButton* button : {dialog.rotateButton(), dialog.mirrorButton()}) {
            const QImage icon = button->icon().pixmap(24).toImage();
            QSet<QRgb> inked;
            // Only fully opaque pixels count: the soft edges of the drawing are partly
            // transparent, and their colour may be rounded away from the exact one.
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x)
                    if (qAlpha(icon.pixel(x, y)) == 255) inked.insert(icon.pixel(x, y) | 0xFF000000u);
            QVERIFY(!inked.isEmpty());
            QCOMPARE(inked, QSet<QRgb>{onButton.rgb()});
        }
    }

    void theFrameKeepsItsRatioAndStaysOnThePicture() {
        QImage picture(1000, 400, QImage::Format_ARGB32);
        picture.fill(Qt::gray);
        CropDialog dialog(picture, QSizeF(736, 260), CropCanvas::Outline::rectangle);
        dialog.show();
        // Run after each change to the frame. A frame touching the picture's edge still counts as
        // contained, and the ratio gets a small tolerance for floating-point rounding.
        auto check = [&] {
            const QRectF bounds(dialog.canvas()->picture().rect());
            const QRectF frame = dialog.canvas()->frame();
            QVERIFY2(qAbs(ratioOf(frame) - 736.0 / 260.0) < 1e-6,
                     qPrintable(QString::number(ratioOf(frame))));
            QVERIFY2(bounds.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                            .arg(frame.x())
                                                            .arg(frame.y())
                                                            .arg(frame.width())
                                                            .arg(frame.height())));
        };
        check();
        // At 736:260 a frame 1000 wide is about 353 high, which fits in 400, so the width is what
        // limits it.
        QCOMPARE(dialog.canvas()->frame().width(), 1000.0);
        // The slider counts in hundredths: 300 is a zoom of 3.0.
        dialog.zoomSlider()->setValue(300);
        QCOMPARE(dialog.canvas()->zoom(), 3.0);
        check();
        QTest::mousePress(dialog.canvas(), Qt::LeftButton, {}, dialog.canvas()->rect().center());
        QTest::mouseMove(dialog.canvas(), dialog.canvas()->rect().center() + QPoint(400, 300));
        QTest::mouseRelease(dialog.canvas(), Qt::LeftButton, {},
                            dialog.canvas()->rect().center() + QPoint(400, 300));
        check();
        // The drag runs into the right edge. For a QRectF, right is x plus width, so it equals the
        // picture's full width, not 999.
        QCOMPARE(dialog.canvas()->frame().right(), 1000.0);
        // A quarter turn makes the picture tall; the frame is again the widest it holds.
        dialog.rotateButton()->click();
        QCOMPARE(dialog.canvas()->picture().size(), QSize(400, 1000));
        check();
        QCOMPARE(dialog.canvas()->frame().width(), 400.0);
        // The turn also puts the zoom back to 1.0, which is why the frame is at its widest again.
        QCOMPARE(dialog.zoomSlider()->value(), 100);
    }

    void turnsAndMirrorReachTheCrop() {
        QImage picture(200, 100, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        // The temporary painter is gone at the end of this statement, so the painting is finished
        // before the dialog takes the picture.
        QPainter(&picture).fillRect(0, 0, 100, 100, Qt::red);  // red on the left
        CropDialog dialog(picture, QSizeF(1, 1), CropCanvas::Outline::ellipse);
        dialog.mirrorButton()->click();
        // The square frame is 100 wide on a picture 200 wide. Moving it by -1000 stops it at x 0,
        // where mirroring has put the blue half, so the crop rectangle is measured on the mirrored
        // picture.
        dialog.canvas()->moveFrame({-1000, 0});
        MyCropImageResult result = dialog.result();
        QCOMPARE(result.picture().pixelColor(50, 50), QColor(Qt::blue));
        QCOMPARE(result.crop(), (CropData{QRect(0, 0, 100, 100), 0, true}));
        dialog.rotateButton()->click();  // turned a quarter: the red half comes to the top
        dialog.mirrorButton()->click();
        // Turned, the picture is 100 by 200, so the frame has room only up and down, and this move
        // holds it at the top.
        dialog.canvas()->moveFrame({0, -1000});
        result = dialog.result();
        QCOMPARE(result.picture().pixelColor(50, 50), QColor(Qt::red));
        QCOMPARE(result.crop().quarterTurns, 1);
    }
};

QTEST_MAIN(ImageCropperTest)
#include "tst_image_cropper.moc"
