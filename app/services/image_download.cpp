/*
 * Passes one download's progress and outcome to its listeners as signals, driven by ImageCache.
 */
#include "services/image_download.h"

ImageDownload::ImageDownload(QString link, QObject* parent) : QObject(parent), link_(std::move(link)) {}

void ImageDownload::reportProgress(qint64 received, qint64 total) {
    // Stored before the signal, so listeners reading received() or total() get the new numbers.
    received_ = received;
    total_ = total;
    emit progressed(received, total);
}

void ImageDownload::succeed(const QImage& image) {
    emit loaded(image);
    // Deferred deletion keeps the object valid while listeners handle the signal.
    deleteLater();
}

void ImageDownload::fail(const QString& reason) {
    emit failed(reason);
    deleteLater();
}
