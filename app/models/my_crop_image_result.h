#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <optional>

// What the user chose in the cropping dialog: the part of the source
// picture (in its own pixels, after the turns and the mirror below), and how
// the source was turned (clockwise quarter turns) and mirrored first.
struct CropData {
    QRect area;
    int quarterTurns = 0;
    bool mirrored = false;
    bool operator==(const CropData&) const = default;
};

// A cropped picture with the crop that made it.
class MyCropImageResult {
public:
    MyCropImageResult(QImage picture, CropData crop) : picture_(std::move(picture)), crop_(crop) {}

    const QImage& picture() const { return picture_; }
    const CropData& crop() const { return crop_; }
    // The picture's PNG bytes; none when it cannot be encoded.
    std::optional<QByteArray> data() const;
    // The same crop with another picture.
    MyCropImageResult copyWith(QImage picture) const { return {std::move(picture), crop_}; }

private:
    QImage picture_;
    CropData crop_;
};
