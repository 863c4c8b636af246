/*
 * Gives file details, a reader or a fully decoded image for a path; the image load reports its
 * failures by throwing.
 */
#include "extensions/xx_file.h"

#include <QFile>
#include <stdexcept>

QFileInfo XXFile::file(const QString& path) {
    return QFileInfo(path);
}

std::unique_ptr<QImageReader> XXFile::provider(const QString& path) {
    return std::make_unique<QImageReader>(path);
}

QCoro::Task<QImage> XXFile::uIImage(QString path) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot read %1: %2").arg(path, source.errorString()).toStdString());
    // Nothing is awaited, so reading and decoding both run on the calling thread.
    const QImage image = QImage::fromData(source.readAll());
    if (image.isNull()) throw std::runtime_error(QStringLiteral("%1 holds no image").arg(path).toStdString());
    co_return image;
}
