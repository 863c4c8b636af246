#include "printing/image_provider_extension.h"

#include <QPointer>

#include "engine/async/completer.h"
#include "printing/image_load_error.h"
#include "services/image_cache.h"
#include "services/image_download.h"
#include "services/picture_link.h"

namespace {

// The picture of a running download, or its failure; a download that goes
// away without an answer (its cache closing) fails too.
QCoro::Task<QImage> downloaded(ImageDownload* download) {
    engine::Completer<QImage> result;
    QObject::connect(download, &ImageDownload::loaded, download,
                     [result](const QImage& picture) mutable { result.complete(picture); });
    QObject::connect(download, &ImageDownload::failed, download, [result](const QString& reason) mutable {
        result.completeError(std::make_exception_ptr(ImageLoadError(reason)));
    });
    QObject::connect(download, &QObject::destroyed, [result]() mutable {
        result.completeError(
            std::make_exception_ptr(ImageLoadError(QStringLiteral("The download was stopped"))));
    });
    QCoro::Task<QImage> waiting = result.future();
    QImage picture = co_await std::move(waiting);
    co_return picture;
}

}  // namespace

QCoro::Task<QImage> ImageProviderExtension::toPDF(QString link, ImageCache& cache) {
    // Only network pictures: a link of a store must not reach local files.
    if (!PictureLink::mayFetch(link))
        throw ImageLoadError(QStringLiteral("The picture's link is no network address"));
    QImage picture = cache.cached(link);
    if (picture.isNull()) {
        QCoro::Task<QImage> download = downloaded(cache.download(link));
        picture = co_await std::move(download);
    }
    co_return toPDF(picture);
}

QImage ImageProviderExtension::toPDF(const QImage& picture) {
    if (picture.isNull()) return {};
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QImage ImageProviderExtension::decorationImage(const QImage& picture, QSize box) {
    if (picture.isNull() || box.isEmpty()) return {};
    if (picture.width() <= box.width() && picture.height() <= box.height()) return picture;
    // A hairline keeps at least one pixel across instead of vanishing.
    const QSize fitted = picture.size().scaled(box, Qt::KeepAspectRatio).expandedTo({1, 1});
    return picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
