#include "shared/camera/barcode_reader.h"

#include <ZXing/ReadBarcode.h>

#include "models/barcode_extension.h"

namespace {

QList<Barcode> barcodesInGrey(const QImage& grey) {
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    QList<Barcode> codes;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, ZXing::DecodeHints()))
        if (result.isValid()) codes << BarcodeExtension::fromText(QString::fromStdString(result.text()));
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
