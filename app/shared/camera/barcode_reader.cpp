#include "shared/camera/barcode_reader.h"

#include "models/barcode_extension.h"
#include "shared/camera/camera_library.h"

namespace {

QList<Barcode> barcodesInGrey(const QImage& grey) {
    QList<Barcode> codes;
    for (const QString& text : CameraLibrary::instance().readCodes(grey))
        codes << BarcodeExtension::fromText(text);
    return codes;
}

}  // namespace

QList<Barcode> BarcodeReader::read(const QImage& picture) {
    if (picture.isNull()) return {};
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QList<Barcode> codes = barcodesInGrey(grey);
    // Light codes on dark ground are read too, as phone cameras read them.
    if (codes.isEmpty()) {
        grey.invertPixels();
        codes = barcodesInGrey(grey);
    }
    return codes;
}
