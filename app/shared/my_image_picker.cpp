/*
 * Runs the picking of a picture as a chain of coroutines that hands a file path from step to step.
 * pickImage() settles the source first, then gets a path from the capture dialog or the file
 * chooser, and both branches end in pickerFit(), which runs fitWithin() on a background task. An
 * empty optional at one step ends the chain, whether the user cancelled or something failed; the
 * failures differ by the banner or log line left behind.
 */
#include "shared/my_image_picker.h"

#include <QDir>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "engine/async/background_task.h"
#include "engine/async/completer.h"
#include "engine/plugins/file_selector_plugin.h"
#include "extensions/my_string.h"
#include "services/service_ui.h"
#include "shared/camera/camera_capture_dialog.h"
#include "shared/camera/frame_sources.h"
#include "shared/image_source_sheet.h"
#include "utils/platform_plugins.h"

namespace {

QCoro::Task<std::optional<ImageSource>> pickerAskSource(MyBuildContext context, QString title) {
    QWidget* anchor = context.widget() ? const_cast<QWidget*>(context.widget()) : nullptr;
    QPointer<ImageSourceSheet> sheet =
        new ImageSourceSheet(title, MyImagePicker::hasCamera(), anchor ? anchor->window() : nullptr);
    // Settled once: by the answer, or by the sheet going with its window.
    engine::Completer<std::optional<ImageSource>> answer;
    // Reads the source while the sheet still exists; `answer` is copied into both handlers, so
    // they settle the same future.
    QObject::connect(sheet, &QDialog::finished, sheet,
                     [answer, sheet]() mutable { answer.complete(sheet->source()); });
    // destroyed() comes when the sheet's own class is already torn down, so this handler holds
    // only the answer and never reads the sheet. Without it the coroutine would wait forever if
    // the window closed first.
    QObject::connect(sheet, &QObject::destroyed, [answer]() mutable { answer.complete(std::nullopt); });
    sheet->openOver(anchor);
    auto chosen = answer.future();
    std::optional<ImageSource> source = co_await std::move(chosen);
    co_return source;
}

// A photo taken in the capture dialog, as a PNG file; nothing when cancelled.
QCoro::Task<std::optional<QString>> pickerTakePhoto(MyBuildContext context) {
    QWidget* anchor = context.widget() ? const_cast<QWidget*>(context.widget()) : nullptr;
    // The dialog needs a widget to open over, so a context without one is answered like a missing
    // camera: a banner and no photo.
    if (!anchor || !MyImagePicker::hasCamera()) {
        ServiceUi::instance().showBanner(ServiceUi::BannerKind::error,
                                         MyString::tr("The camera is not available"));
        co_return std::nullopt;
    }
    CameraCaptureDialog* dialog = CameraCaptureDialog::open(anchor, FrameSources::make());
    auto taking = dialog->answer();
    std::optional<QString> photo = co_await std::move(taking);
    co_return photo;
}

// The picture brought within the box off the interface thread: a large photo
// takes a while to decode, scale and write. The page that asked may close
// meanwhile; nothing here touches it.
QCoro::Task<std::optional<QString>> pickerFit(QString path, QSize box) {
    // Path and box are captured by value, so the work on the other thread shares no variables with
    // this coroutine.
    auto fitting = engine::backgroundTask([path, box] { return MyImagePicker::fitWithin(path, box); });
    std::optional<QString> fitted = co_await std::move(fitting);
    if (!fitted)
        ServiceUi::instance().showBanner(ServiceUi::BannerKind::error, MyString::tr("something went wrong"));
    co_return fitted;
}

}  // namespace

QStringList MyImagePicker::pictureFilters() {
    // "*.png *.jpg …"
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    // All patterns are joined into one list entry, which makes a single filter for pictures
    // instead of one for each format.
    return {patterns.join(QLatin1Char(' '))};
}

QString MyImagePicker::picturesFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

bool MyImagePicker::hasCamera() {
    return FrameSources::hasCamera();
}

QCoro::Task<std::optional<QString>> MyImagePicker::pickImage(MyBuildContext context, QString title,
                                                             QSize maxSizedBox, CameraDevice) {
    // The gallery stands unless the sheet says otherwise, so a desktop context goes straight to
    // the file chooser.
    ImageSource source = ImageSource::gallery;
    if (!context.desktop()) {
        auto asking = pickerAskSource(context, title);
        const std::optional<ImageSource> chosen = co_await std::move(asking);
        if (!chosen) co_return std::nullopt;
        source = *chosen;
    }
    if (source == ImageSource::camera) {
        auto taking = pickerTakePhoto(context);
        const std::optional<QString> photo = co_await std::move(taking);
        if (!photo) co_return std::nullopt;
        // A captured photo passes through the same box as a chosen file, so the caller gets the
        // same size limit from both sources.
        auto fitting = pickerFit(*photo, maxSizedBox);
        std::optional<QString> fitted = co_await std::move(fitting);
        co_return fitted;
    }
    engine::FileSelectorPlugin* chooser = PlatformPlugins::fileSelector();
    if (!chooser) {
        qWarning("MyImagePicker: no file chooser");
        co_return std::nullopt;
    }
    auto choosing = chooser->chooseFileToOpen(title, pictureFilters(), picturesFolder());
    const std::optional<QString> file = co_await std::move(choosing);
    if (!file) co_return std::nullopt;
    auto fitting = pickerFit(*file, maxSizedBox);
    std::optional<QString> picked = co_await std::move(fitting);
    co_return picked;
}

std::optional<QString> MyImagePicker::fitWithin(const QString& path, QSize box) {
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        qWarning("MyImagePicker: %s holds no picture: %s", qPrintable(path),
                 qPrintable(reader.errorString()));
        return std::nullopt;
    }
    // Both sides must fit. With a 300 x 300 box, a 300 x 200 picture returns its own path, so the
    // caller may be holding the user's original file and must not treat it as a disposable copy.
    if (picture.width() <= box.width() && picture.height() <= box.height()) return path;

    // A 600 x 400 picture becomes 300 x 200 in that box, and a 200 x 400 one becomes 150 x 300.
    const QImage fitted = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/picked");
    QTemporaryFile copy(folder + QStringLiteral("/picture-XXXXXX.png"));
    // The file has to outlive this object, whose destructor would otherwise delete it on return.
    copy.setAutoRemove(false);
    // The order matters: the folder must exist before the file can be created in it, and the file
    // must be open before the PNG is written.
    if (!QDir().mkpath(folder) || !copy.open() || !fitted.save(&copy, "PNG")) {
        qWarning("MyImagePicker: cannot write %s: %s", qPrintable(copy.fileName()),
                 qPrintable(copy.errorString()));
        // With auto-removal off, a half-written file would stay in the cache unless removed here.
        copy.remove();
        return std::nullopt;
    }
    // `copy` is destroyed on the way out, which closes the file before the caller gets its path.
    return copy.fileName();
}
