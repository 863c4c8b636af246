/*
 * Scales pictures and encodes them as PNG for upload. The resizing methods all end in
 * resizeImage(), which sets the rounding and the smallest size.
 */
#include "models/my_ui_image.h"

#include <QBuffer>
#include <algorithm>

QImage MyUiImage::resizeImage(const QImage& image, double width, double height, FilterQuality quality) {
    // At least one pixel each way, since scaling to an empty size would give a null image.
    const QSize size(std::max(1, qRound(width)), std::max(1, qRound(height)));
    const Qt::TransformationMode mode =
        quality >= FilterQuality::medium ? Qt::SmoothTransformation : Qt::FastTransformation;
    return image.scaled(size, Qt::IgnoreAspectRatio, mode);
}

QImage MyUiImage::resizeImagePercentage(const QImage& image, double factor) {
    return resizeImage(image, image.width() * factor, image.height() * factor, FilterQuality::medium);
}

QImage MyUiImage::resizeImageKeepRatio(const QImage& image) {
    // A null image has width 0 and so also returns here, before the division. A 3000 by 2000
    // picture goes on and becomes 1000 by 667.
    if (image.width() < kMaxWidth) return image;
    const double factor = double(kMaxWidth) / image.width();
    // The width is set, not multiplied, so rounding never leaves it at 999.
    return resizeImage(image, kMaxWidth, image.height() * factor, FilterQuality::medium);
}

std::optional<QByteArray> MyUiImage::uint8List(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return std::nullopt;
    return bytes;
}

// Must name the format that uint8List() writes.
SettableMetadata MyUiImage::metadata() {
    return {QStringLiteral("image/png"), {}};
}
