#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "engine/plugins/file_selector_plugin.h"
#include "shared/camera/camera_capture_dialog.h"
#include "shared/camera/frame_sources.h"
#include "shared/camera/generated_frame_source.h"
#include "shared/icon_text_button.h"
#include "shared/image_source_sheet.h"
#include "shared/my_image_picker.h"
#include "tests/support/await_task.h"
#include "tests/support/language_switch.h"
#include "tests/support/recording_service_ui.h"
#include "utils/assets.h"
#include "utils/platform_plugins.h"

namespace {

// Stands in for the file dialog: answers with the file it was given and
// notes how it was asked.
class InjectedChooser : public engine::FileSelectorPlugin {
public:
    QCoro::Task<std::optional<QString>> chooseFileToOpen(QString title, QStringList nameFilters,
                                                         QString folder) override {
        titles << title;
        filters = nameFilters;
        folders << folder;
        sheetOpenWhenAsked = openSheet() != nullptr;
        std::optional<QString> file = answer;
        co_return file;
    }

    static ImageSourceSheet* openSheet() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* sheet = qobject_cast<ImageSourceSheet*>(widget); sheet && sheet->isVisible())
                return sheet;
        return nullptr;
    }

    std::optional<QString> answer;
    QStringList titles;
    QStringList filters;
    QStringList folders;
    bool sheetOpenWhenAsked = false;
};

QString pictureFile(const QTemporaryDir& folder, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString path = folder.filePath(QStringLiteral("%1x%2.jpg").arg(size.width()).arg(size.height()));
    image.save(path);
    return path;
}

using SheetAction = std::function<void(ImageSourceSheet&)>;

// Does what the user does once the source sheet shows.
void whenSheetShows(SheetAction act) {
    QTimer::singleShot(0, [act] {
        if (auto* sheet = InjectedChooser::openSheet()) return act(*sheet);
        QFAIL("no source sheet shown");
    });
}

using SheetAction = SheetAction;

// Does what the user does once the camera's capture dialog shows in the window.
void whenCameraShows(QWidget* window, std::function<void(CameraCaptureDialog&)> act) {
    auto* poll = new QTimer(window);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, window, act] {
        auto* dialog = window->findChild<CameraCaptureDialog*>();
        if (!dialog || !dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start();
}

#ifdef Q_OS_UNIX
// Opens the named pipe for writing and closes it at once, unless told to
// stand down within ten seconds: a reader stuck on the pipe then sees its
// end rather than waiting for ever.
class PipeGuard {
public:
    explicit PipeGuard(const QString& pipe)
        : thread_([this, path = QFile::encodeName(pipe)] {
              std::unique_lock lock(mutex_);
              if (changed_.wait_for(lock, std::chrono::seconds(10), [this] { return stood_; })) return;
              // Only a reader makes opening without waiting succeed; keep trying until one comes.
              for (int tries = 0; tries < 100 && !stood_; ++tries) {
                  const int end = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                  if (end >= 0) return void(::close(end));
                  changed_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stood_; });
              }
          }) {}
    ~PipeGuard() {
        stand();
        thread_.join();
    }
    void stand() {
        const std::lock_guard lock(mutex_);
        stood_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stood_ = false;
    std::thread thread_;
};
#endif

}  // namespace

Q_DECLARE_METATYPE(SheetAction)

class ImagePickerTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch languages_;
    QTemporaryDir folder_;
    InjectedChooser chooser_;
    QWidget window_;

    QCoro::Task<std::optional<QString>> pick(QSize box = {300, 300}) {
        return MyImagePicker::pickImage(MyBuildContext(&window_), QStringLiteral("Change Profile Image"),
                                        box);
    }

private slots:
    void initTestCase() {
        Assets::setRoot(TAVOK_SOURCE_ASSETS);
        QStandardPaths::setTestModeEnabled(true);
        PlatformPlugins::Set plugins;
        plugins.fileSelector = &chooser_;
        PlatformPlugins::install(plugins);
    }
    void cleanupTestCase() { PlatformPlugins::install({}); }
    void init() {
        chooser_ = InjectedChooser();
        window_.resize(1440, 900);
        window_.show();
    }

    // Larger pictures come down to fit the box, keeping their proportions;
    // the others come back as the very file picked.
    void theDesktopChoosesAtOnceAndFitsTheBox_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<bool>("sameFile");
        QTest::newRow("wide, into a square")
            << QSize(1200, 600) << QSize(300, 300) << QSize(300, 150) << false;
        QTest::newRow("tall, into a cover")
            << QSize(600, 1200) << QSize(736, 260) << QSize(130, 260) << false;
        QTest::newRow("smaller") << QSize(200, 100) << QSize(300, 300) << QSize(200, 100) << true;
        QTest::newRow("exactly the box") << QSize(300, 300) << QSize(300, 300) << QSize(300, 300) << true;
    }
    void theDesktopChoosesAtOnceAndFitsTheBox() {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, expected);
        QFETCH(bool, sameFile);
        chooser_.answer = pictureFile(folder_, picture);

        const std::optional<QString> picked = testing::awaitTask(pick(box));
        QVERIFY(picked);
        QCOMPARE(chooser_.titles, QStringList{QStringLiteral("Change Profile Image")});
        QVERIFY(!chooser_.sheetOpenWhenAsked);
        QVERIFY(chooser_.filters.join(' ').contains(QStringLiteral("*.png")));
        // In the user's pictures, never the program's folder.
        QCOMPARE(chooser_.folders,
                 QStringList{QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)});
        QCOMPARE(*picked == *chooser_.answer, sameFile);
        QImageReader written(*picked);
        QCOMPARE(written.size(), expected);
        if (!sameFile) {
            QCOMPARE(written.format(), QByteArray("png"));
            QVERIFY(picked->startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
        }
    }

    // The picture is read, brought down and written off the interface
    // thread: it comes through a pipe that this thread fills only once the
    // reader is waiting on it, which a read on this thread would never let
    // happen. The copy is the one a plain file gives, and a window closed
    // meanwhile is left alone.
    void thePictureIsFittedOffTheInterfaceThread_data() {
        QTest::addColumn<bool>("closeTheAsker");
        QTest::newRow("the window stays") << false;
        QTest::newRow("the window closes meanwhile") << true;
    }
    void thePictureIsFittedOffTheInterfaceThread() {
#ifndef Q_OS_UNIX
        QSKIP("named pipes are a Unix matter");
#else
        QFETCH(bool, closeTheAsker);
        const QString pipe = folder_.filePath(QStringLiteral("streamed-%1.png").arg(closeTheAsker));
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        chooser_.answer = pipe;
        // Encoded first: while a reader waits on its device, the image
        // formats' loader is held, and no picture can be written.
        QImage picture(1200, 600, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer encoding(&png);
        QVERIFY(encoding.open(QIODevice::WriteOnly) && picture.save(&encoding, "PNG"));
        // Should the reading hold this thread after all, the guard ends the
        // pipe empty after a while, so the case fails instead of hanging.
        PipeGuard guard(pipe);

        auto asker = std::make_unique<QWidget>();
        asker->resize(1440, 900);
        asker->show();
        auto picking = MyImagePicker::pickImage(MyBuildContext(asker.get()), QStringLiteral("Add Image"),
                                                QSize(300, 300));
        int writer = -1;
        // Opening for writing without waiting succeeds only once a reader has
        // the pipe open; the pipe is opened once, however often it is asked.
        const auto readerWaits = [&] {
            if (writer < 0) writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            return writer >= 0;
        };
        QTRY_VERIFY(readerWaits());
        guard.stand();
        if (closeTheAsker) asker.reset();
        ::fcntl(writer, F_SETFL, ::fcntl(writer, F_GETFL) & ~O_NONBLOCK);
        QFile into;
        QVERIFY(into.open(writer, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(into.write(png), png.size());
        into.close();

        const std::optional<QString> picked = testing::awaitTask(std::move(picking));
        QVERIFY(picked);
        QVERIFY(*picked != pipe);
        QImageReader written(*picked);
        QCOMPARE(written.format(), QByteArray("png"));
        const QImage fitted = written.read();
        QCOMPARE(fitted.size(), QSize(300, 150));
        QCOMPARE(fitted.pixelColor(150, 75), QColor(Qt::darkCyan));
#endif
    }

    // A cancelled chooser stops quietly; a file that is no picture stops
    // with the error banner.
    void cancelAndNonPicturesGiveNothing_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("cancelled") << QString() << true;
        QTest::newRow("a text file") << QStringLiteral("not a picture") << false;
        QTest::newRow("an empty file") << QString() << false;
    }
    void cancelAndNonPicturesGiveNothing() {
        QFETCH(QString, content);
        QFETCH(bool, cancelled);
        testing::RecordingServiceUi ui;
        if (!cancelled) {
            QFile file(folder_.filePath(QStringLiteral("notes.png")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content.toUtf8());
            chooser_.answer = file.fileName();
        }
        QVERIFY(!testing::awaitTask(pick()));
        QCOMPARE(chooser_.titles.size(), 1);
        if (cancelled) {
            QVERIFY(ui.banners.isEmpty());
        } else {
            QCOMPARE(ui.banners.size(), 1);
            QCOMPARE(ui.banners.first().first, ServiceUi::BannerKind::error);
            QCOMPARE(ui.banners.first().second, QStringLiteral("Something went wrong"));
        }
    }

    void theSheetOffersBothSources() {
        window_.resize(400, 800);
        chooser_.answer = pictureFile(folder_, {120, 80});
        whenSheetShows([](ImageSourceSheet& sheet) {
            QCOMPARE(sheet.titleLabel()->text(), QStringLiteral("Change Profile Image"));
            QCOMPARE(sheet.messageLabel()->text(), QStringLiteral("Choose a method to pick image"));
            QCOMPARE(sheet.cameraButton()->text(), QStringLiteral("Camera"));
            QCOMPARE(sheet.galleryButton()->text(), QStringLiteral("Gallery"));
            QCOMPARE(sheet.cancelButton()->text(), QStringLiteral("Cancel"));
            QVERIFY(sheet.cameraButton()->isVisible());
            QCOMPARE(sheet.cameraButton()->isEnabled(), MyImagePicker::hasCamera());
            sheet.galleryButton()->click();
        });
        QCOMPARE(testing::awaitTask(pick()), chooser_.answer);
        QCOMPARE(chooser_.titles, QStringList{QStringLiteral("Change Profile Image")});
    }

    // However the sheet goes without a source, the picker stops and the
    // chooser is never asked.
    void leavingTheSheetGivesNothing_data() {
        QTest::addColumn<SheetAction>("leave");
        QTest::newRow("cancel button")
            << SheetAction([](ImageSourceSheet& sheet) { sheet.cancelButton()->click(); });
        QTest::newRow("escape") << SheetAction(
            [](ImageSourceSheet& sheet) { QTest::keyClick(&sheet, Qt::Key_Escape); });
        QTest::newRow("click beside") << SheetAction(
            [](ImageSourceSheet& sheet) { QTest::mouseClick(&sheet, Qt::LeftButton, {}, QPoint(10, 10)); });
        QTest::newRow("deleted with its window")
            << SheetAction([](ImageSourceSheet& sheet) { delete &sheet; });
    }
    void leavingTheSheetGivesNothing() {
        QFETCH(SheetAction, leave);
        window_.resize(400, 800);
        chooser_.answer = pictureFile(folder_, {120, 80});
        whenSheetShows(leave);
        QVERIFY(!testing::awaitTask(pick(), std::chrono::seconds(5)));
        QVERIFY(chooser_.titles.isEmpty());
    }

    // On a computer without a camera, a camera choice that still comes
    // through says it is not available, in the interface language, and
    // gives nothing.
    void choosingTheCameraSaysItIsNotAvailable() {
        languages_.use("fr");
        testing::RecordingServiceUi ui;
        window_.resize(400, 800);
        chooser_.answer = pictureFile(folder_, {120, 80});
        whenSheetShows([](ImageSourceSheet& sheet) {
            sheet.cameraButton()->setEnabled(true);
            sheet.cameraButton()->click();
        });
        const std::optional<QString> picked = testing::awaitTask(pick(), std::chrono::seconds(5));
        languages_.use("en");
        QVERIFY(!picked);
        QCOMPARE(ui.banners.size(), 1);
        QCOMPARE(ui.banners.first().first, ServiceUi::BannerKind::error);
        QCOMPARE(ui.banners.first().second, QStringLiteral("L'appareil photo n'est pas disponible"));
        QVERIFY(chooser_.titles.isEmpty());
    }

    // With a camera, choosing it opens the capture dialog over its live
    // picture: the shutter takes the frame shown, brought down to the box
    // like a picked file; Cancel takes nothing. The camera is closed after.
    void choosingTheCameraTakesAPhoto_data() {
        QTest::addColumn<bool>("shoot");
        QTest::newRow("shutter") << true;
        QTest::newRow("cancel") << false;
    }
    void choosingTheCameraTakesAPhoto() {
        QFETCH(bool, shoot);
        QPointer<GeneratedFrameSource> camera;
        FrameSources::setMaker([&camera] {
            auto source = std::make_unique<GeneratedFrameSource>();
            camera = source.get();
            return std::unique_ptr<FrameSource>(std::move(source));
        });
        window_.resize(400, 800);
        whenSheetShows([](ImageSourceSheet& sheet) {
            QVERIFY(sheet.cameraButton()->isEnabled());
            sheet.cameraButton()->click();
        });
        FrameSource::State stateAfter = FrameSource::State::running;
        bool shutterWaitedForAFrame = false;
        whenCameraShows(&window_, [&](CameraCaptureDialog& dialog) {
            shutterWaitedForAFrame = !dialog.shutterButton()->isEnabled();
            QImage frame(800, 600, QImage::Format_RGB32);
            frame.fill(Qt::darkMagenta);
            camera->push(frame);
            (shoot ? dialog.shutterButton() : dialog.cancelButton())->click();
            stateAfter = camera->state();
        });
        const std::optional<QString> picked = testing::awaitTask(pick(), std::chrono::seconds(5));
        FrameSources::setMaker({});
        QVERIFY(shutterWaitedForAFrame);
        QCOMPARE(stateAfter, FrameSource::State::stopped);
        QVERIFY(chooser_.titles.isEmpty());
        QCOMPARE(picked.has_value(), shoot);
        if (!shoot) return;
        const QImage photo(*picked);
        QCOMPARE(photo.size(), QSize(300, 225));
        QCOMPARE(photo.pixelColor(150, 112), QColor(Qt::darkMagenta));
    }

    // A camera that cannot start says why, in the interface language with
    // the device's own reason, and the shutter stays off.
    void theCaptureDialogSaysWhyTheCameraFailed() {
        languages_.use("fr");
        auto source = std::make_unique<GeneratedFrameSource>();
        source->holdStart(true);
        GeneratedFrameSource* camera = source.get();
        QPointer<CameraCaptureDialog> dialog = CameraCaptureDialog::open(&window_, std::move(source));
        QVERIFY(!dialog->message()->isVisible());
        camera->failStart("Device or resource busy");
        QVERIFY(dialog->message()->isVisible());
        QCOMPARE(dialog->message()->text(), "Impossible de démarrer la caméra\nDevice or resource busy");
        QVERIFY(!dialog->shutterButton()->isEnabled());
        dialog->shutterButton()->click();
        QVERIFY(dialog && dialog->isVisible());
        languages_.use("en");
        dialog->cancelButton()->click();
        QTRY_VERIFY(!dialog);
    }

    void theCameraCanOnlyBeChosenWithACamera() {
        for (const bool camera : {true, false}) {
            ImageSourceSheet sheet(QStringLiteral("Add Image"), camera);
            QCOMPARE(sheet.cameraButton()->isEnabled(), camera);
            QCOMPARE(sheet.cameraButton()->isDefault(), camera);
            QVERIFY(sheet.galleryButton()->isEnabled());
        }
    }
};

QTEST_MAIN(ImagePickerTest)
#include "tst_image_picker.moc"
