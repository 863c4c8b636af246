/*
 * Runs one cropping session as a coroutine: read the picture, show the dialog, wait for its
 * answer, then scale the crop to its stored size. The two public entries differ only in the size,
 * outline and quality they pass on. The dialog may disappear during the wait, so it is checked
 * before it is used again.
 */
#include "shared/image_cropper.h"

#include <QPointer>

#include "engine/async/completer.h"
#include "extensions/xx_file.h"
#include "models/my_ui_image.h"
#include "shared/crop_dialog.h"

namespace {

// ratio serves twice, as the proportions of the crop and as the pixel size of the result: 1600 by
// 900 crops at 16 : 9 and stores 1600 by 900 pixels, whereas 16 by 9 would store a picture of just
// 16 by 9.
QCoro::Task<std::optional<MyCropImageResult>> cropperRun(MyBuildContext context, QString file, QSize ratio,
                                                         CropCanvas::Outline outline, FilterQuality quality) {
    auto reading = XXFile::uIImage(file);
    const QImage source = co_await std::move(reading);
    auto* parent = context.widget() ? const_cast<QWidget*>(context.widget())->window() : nullptr;
    // The parent window can delete the dialog while this coroutine is suspended; the guarded
    // pointer then turns null instead of dangling.
    QPointer<CropDialog> dialog = new CropDialog(source, QSizeF(ratio), outline, parent);
    // Settled once: by OK or Cancel, or by the dialog going without either
    // (its window closed, its parent deleted): that counts as a cancel.
    engine::Completer<int> closing;
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [closing](int answer) mutable { closing.complete(answer); });
    QObject::connect(dialog, &QObject::destroyed,
                     [closing]() mutable { closing.complete(QDialog::Rejected); });
    dialog->open();
    auto finished = closing.future();
    const int answer = co_await std::move(finished);
    if (!dialog) co_return std::nullopt;
    // Deletion waits for the event loop and nothing below suspends, so the crop can still be read
    // from the dialog after this call.
    dialog->deleteLater();
    if (answer != QDialog::Accepted) co_return std::nullopt;
    const MyCropImageResult cropped = dialog->result();
    std::optional<MyCropImageResult> result =
        cropped.copyWith(MyUiImage::resizeImage(cropped.picture(), ratio.width(), ratio.height(), quality));
    co_return result;
}

}  // namespace

QCoro::Task<std::optional<MyCropImageResult>> ImageCropper::cropProfile(MyBuildContext context, QString file,
                                                                        bool circle) {
    return cropperRun(std::move(context), std::move(file), QSize(kProfileSide, kProfileSide),
                      circle ? CropCanvas::Outline::ellipse : CropCanvas::Outline::rectangle,
                      FilterQuality::medium);
}

QCoro::Task<std::optional<MyCropImageResult>> ImageCropper::cropImage(MyBuildContext context, QString file,
                                                                      int ratioWidth, int ratioHeight) {
    return cropperRun(std::move(context), std::move(file), QSize(ratioWidth, ratioHeight),
                      CropCanvas::Outline::rectangle, FilterQuality::high);
}
