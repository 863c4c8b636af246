#include "models/my_crop_image_result.h"

#include "models/my_ui_image.h"

// Encoded anew on each call, so callers should keep the bytes.
std::optional<QByteArray> MyCropImageResult::data() const {
    return MyUiImage::uint8List(picture_);
}
