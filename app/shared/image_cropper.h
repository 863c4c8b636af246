#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "mixin/my_build_context.h"
#include "models/my_crop_image_result.h"

// Crops a picked picture in the cropping dialog and brings the result to the
// size it is stored at. A cancelled dialog gives nothing; a file that holds
// no picture fails with std::runtime_error.
class ImageCropper {
public:
    static constexpr int kProfileSide = 240;

    // A square crop (an ellipse outline when circle is set), stored as
    // 240 by 240 at medium quality.
    static QCoro::Task<std::optional<MyCropImageResult>> cropProfile(MyBuildContext context, QString file,
                                                                     bool circle = true);
    // A crop of the proportions ratioWidth : ratioHeight, stored at exactly
    // that many pixels at high quality.
    static QCoro::Task<std::optional<MyCropImageResult>> cropImage(MyBuildContext context, QString file,
                                                                   int ratioWidth, int ratioHeight);
};
