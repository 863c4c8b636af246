#pragma once

#include <qcoro/qcorotask.h>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "mixin/my_build_context.h"

// The camera a picture is preferably taken with.
enum class CameraDevice { rear, front };

// Picks a picture file for a photo: on a desktop-size window straight from
// the file chooser, elsewhere after asking for the source. A picture larger
// than the box is brought down to fit it, keeping its proportions, and handed
// back as a PNG in the cache folder, made off the interface thread; a
// smaller one comes back as it is.
// Nothing when the user cancels; nothing and an error banner when the file
// holds no picture.
class MyImagePicker {
public:
    static QCoro::Task<std::optional<QString>> pickImage(
        MyBuildContext context, QString title, QSize maxSizedBox = QSize(300, 300),
        CameraDevice preferredCameraDevice = CameraDevice::rear);

    // The file chooser's filter: every picture format this build reads.
    static QStringList pictureFilters();
    // Where the file dialog for a picture starts: the user's pictures.
    static QString picturesFolder();
    // Whether this computer has a camera to take a picture with.
    static bool hasCamera();
    // The picture of `path` within `box`: the path itself when it fits,
    // else a new PNG file in the cache folder; nothing when it is no picture
    // or the copy cannot be written. Blocks while it reads and writes: safe
    // on any thread.
    static std::optional<QString> fitWithin(const QString& path, QSize box);
};
