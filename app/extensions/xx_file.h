#pragma once

#include <qcoro/qcorotask.h>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <memory>

// Functions on a picked file, given by its path.
class XXFile {
public:
    static QFileInfo file(const QString& path);
    // An image source reading the file; the editors show picked images with it.
    static std::unique_ptr<QImageReader> provider(const QString& path);
    // The file's first frame; fails with std::runtime_error when the file
    // cannot be read or holds no image.
    static QCoro::Task<QImage> uIImage(QString path);
};
