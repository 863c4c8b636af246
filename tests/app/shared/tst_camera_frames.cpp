#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <atomic>

#include "engine/async/detach.h"
#include "models/barcode_extension.h"
#include "pages/home/scanner/scanner_controller.h"
#include "shared/camera/barcode_reader.h"
#include "shared/camera/frame_decoder.h"
#include "shared/camera/generated_frame_source.h"
#include "shared/qr_code_view.h"
#include "tests/support/await_task.h"

namespace {

// The app's own QR code of the text, drawn dark on light (or the other way)
// with a quiet zone, as a phone's screen or a printed sheet shows it.
QImage qrPicture(const QString& text, bool lightOnDark = false) {
    QrCodeView code(text);
    code.setColor(lightOnDark ? Qt::white : Qt::black);
    code.resize(240, 240);
    QImage picture(320, 320, QImage::Format_RGB32);
    picture.fill(lightOnDark ? Qt::black : Qt::white);
    QPainter painter(&picture);
    code.render(&painter, QPoint(40, 40), QRegion(), QWidget::DrawChildren);
    return picture;
}

}  // namespace

// The camera's frames and the codes read from them.
class CameraFramesTest : public QObject {
    Q_OBJECT

private slots:
    // The texts a code may hold: a link is one whole absolute link.
    void aCodeCarriesALinkOnlyWhenItIsOne_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("link");
        QTest::newRow("web link") << "https://tavok.app/orders/r1?store=s1"
                                  << "https://tavok.app/orders/r1?store=s1";
        QTest::newRow("blanks around") << "  https://tavok.app/x \n"
                                       << "https://tavok.app/x";
        QTest::newRow("app scheme") << "tavok:/orders/r1"
                                    << "tavok:/orders/r1";
        QTest::newRow("plain text") << "Extincteur ABC 6 kg"
                                    << "";
        QTest::newRow("text around a link") << "see https://tavok.app/x"
                                            << "";
        QTest::newRow("scheme without host") << "note:buy more"
                                             << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void aCodeCarriesALinkOnlyWhenItIsOne() {
        QFETCH(QString, text);
        QFETCH(QString, link);
        const Barcode code = BarcodeExtension::fromText(text);
        QCOMPARE(code.rawValue, text);
        const std::optional<QUrl> read = BarcodeExtension::uri(code);
        QCOMPARE(read ? read->toString() : QString(), link);
    }

    // The app's QR codes read back from a picture, light on dark too; a
    // picture without a code gives none.
    void pictureCodesAreRead() {
        const QString link = "https://tavok.app/orders/r1?store=s1";
        for (const bool inverted : {false, true}) {
            const QList<Barcode> codes = BarcodeReader::read(qrPicture(link, inverted));
            QCOMPARE(codes.size(), 1);
            QCOMPARE(codes.first().rawValue, link);
            QVERIFY(codes.first().url);
        }
        QImage blank(200, 200, QImage::Format_RGB32);
        blank.fill(Qt::gray);
        QVERIFY(BarcodeReader::read(blank).isEmpty());
        QVERIFY(BarcodeReader::read(QImage()).isEmpty());
    }

    // Frames are read on another thread, one at a time: while one is read,
    // the frames offered are dropped, not queued, and the next one offered
    // after it is taken again. The answer comes back on the interface thread.
    void framesOfferedWhileBusyAreDropped() {
        QSemaphore release;
        std::atomic<QThread*> readOn = nullptr;
        std::atomic<int> reads = 0;
        FrameDecoder decoder(
            [&](const QImage& frame) {
                readOn = QThread::currentThread();
                ++reads;
                release.acquire();
                return QList<Barcode>{BarcodeExtension::fromText(frame.text("n"))};
            },
            std::chrono::milliseconds(0));
        QList<QString> answers;
        QThread* answeredOn = nullptr;
        connect(&decoder, &FrameDecoder::decoded, this, [&](const QList<Barcode>& codes) {
            answeredOn = QThread::currentThread();
            answers << codes.first().rawValue;
        });
        const auto frame = [](int n) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.setText("n", QString::number(n));
            return image;
        };

        QVERIFY(decoder.offer(frame(1)));
        QTRY_COMPARE(reads.load(), 1);
        for (int n = 2; n <= 6; ++n) QVERIFY(!decoder.offer(frame(n)));
        QVERIFY(decoder.busy());
        QCOMPARE(decoder.taken(), 1);
        QCOMPARE(decoder.dropped(), 5);
        QVERIFY(readOn.load() != QThread::currentThread());

        release.release();
        QTRY_COMPARE(answers, QList<QString>{"1"});
        QCOMPARE(answeredOn, QThread::currentThread());
        QVERIFY(!decoder.busy());

        // Free again: the next frame is read, and only the frames offered then.
        QVERIFY(decoder.offer(frame(7)));
        release.release();
        QTRY_COMPARE(answers, (QList<QString>{"1", "7"}));
        QCOMPARE(reads.load(), 2);
    }

    // A frame offered sooner than the interval after the last read began is dropped.
    void framesComeAtASteadyPace() {
        FrameDecoder decoder([](const QImage&) { return QList<Barcode>(); }, std::chrono::hours(1));
        QImage image(8, 8, QImage::Format_RGB32);
        QVERIFY(decoder.offer(image));
        QTRY_VERIFY(!decoder.busy());
        QVERIFY(!decoder.offer(image));
        QCOMPARE(decoder.taken(), 1);
        QCOMPARE(decoder.dropped(), 1);
    }

    // start() does nothing while the camera is opening or open; it ends
    // once the camera runs, or has failed, and a failed camera starts again.
    void startOpensTheCameraOnce() {
        auto owned = std::make_unique<GeneratedFrameSource>();
        GeneratedFrameSource* source = owned.get();
        source->holdStart(true);
        ScannerController controller(std::move(owned));
        QVERIFY(!controller.isInitialized() && !controller.isStarting() && !controller.isRunning());

        bool ended = false;
        engine::detach([](ScannerController& c, bool& done) -> QCoro::Task<> {
            auto starting = c.start();
            co_await std::move(starting);
            done = true;
        }(controller, ended));
        QVERIFY(controller.isStarting());
        testing::awaitTask(controller.start());
        QCOMPARE(source->starts(), 1);
        QCoreApplication::processEvents();
        QVERIFY(!ended);

        source->finishStart();
        QTRY_VERIFY(ended);
        QVERIFY(controller.isInitialized() && controller.isRunning());
        testing::awaitTask(controller.start());
        QCOMPARE(source->starts(), 1);

        controller.stop();
        source->holdStart(false);
        source->loop({}, std::chrono::milliseconds(10));
        testing::awaitTask(controller.start());
        QCOMPARE(source->starts(), 2);

        controller.stop();
        source->holdStart(true);
        engine::detach(controller.start());
        source->failStart("busy");
        QTRY_VERIFY(controller.failed());
        QCOMPARE(controller.errorDetail(), "busy");
        source->holdStart(false);
        testing::awaitTask(controller.start());
        QVERIFY(controller.isRunning());
        QCOMPARE(source->starts(), 4);
    }

    // Each frame read is one detection; once disposed, the camera is closed
    // and frames still on their way report nothing.
    void framesBecomeDetectionsUntilDisposed() {
        auto owned = std::make_unique<GeneratedFrameSource>();
        GeneratedFrameSource* source = owned.get();
        ScannerController controller(std::move(owned), {}, std::chrono::milliseconds(0));
        QList<QList<Barcode>> captures;
        connect(&controller, &ScannerController::detected, this,
                [&](const QList<Barcode>& capture) { captures << capture; });
        testing::awaitTask(controller.start());
        source->push(qrPicture("https://tavok.app/orders/r1?store=s1"));
        QTRY_COMPARE(captures.size(), 1);
        QCOMPARE(captures.first().size(), 1);
        QCOMPARE(captures.first().first().rawValue, "https://tavok.app/orders/r1?store=s1");

        source->push(qrPicture("second"));
        controller.dispose();
        QCOMPARE(source->state(), FrameSource::State::stopped);
        QTest::qWait(100);
        QCOMPARE(captures.size(), 1);
        testing::awaitTask(controller.start());
        QCOMPARE(source->starts(), 1);
    }
};

QTEST_MAIN(CameraFramesTest)
#include "tst_camera_frames.moc"
