#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

#include "models/settable_metadata.h"

// How carefully a picture is redrawn at another size.
enum class FilterQuality { none, low, medium, high };

// Functions on pictures about to be uploaded.
class MyUiImage {
public:
    // The whole picture stretched into width by height (rounded to whole
    // pixels, at least one): the proportions follow the target, nothing is
    // cut off. Medium and high draw smoothly (bilinear), none and low take
    // the nearest pixel.
    static QImage resizeImage(const QImage& image, double width, double height, FilterQuality quality);
    // Width and height times the factor, at medium quality.
    static QImage resizeImagePercentage(const QImage& image, double factor);
    // Unchanged when narrower than kMaxWidth; otherwise exactly kMaxWidth
    // wide, the height in proportion and rounded.
    static QImage resizeImageKeepRatio(const QImage& image);
    // The PNG bytes; none when the picture cannot be encoded.
    static std::optional<QByteArray> uint8List(const QImage& image);
    // What an upload of the PNG bytes carries.
    static SettableMetadata metadata();

    static constexpr int kMaxWidth = 1000;
};
