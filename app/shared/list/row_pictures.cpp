/*
 * Answers a painting row at once from memory or disk, or starts one download per link and lists
 * the widget to repaint. When the download ends, the repaint asks again and finds either the
 * stored image or the link among the failed ones.
 */
#include "shared/list/row_pictures.h"

#include <QWidget>

#include "services/app_services.h"
#include "services/image_cache.h"
#include "shared/cached_net_image.h"

RowPictures& RowPictures::instance() {
    static RowPictures pictures;
    return pictures;
}

RowPictures::Picture RowPictures::picture(const QString& link, QWidget* painting) {
    if (!CechedNetImage::isImageLink(link) || failed_.contains(link)) return {State::failed, {}};
    // Without the app's services there is no cache to ask: the placeholder stays.
    if (!AppServices::exists()) return {};
    ImageCache& cache = ImageCache::instance();
    if (QImage held = cache.inMemory(link); !held.isNull()) return {State::loaded, held};
    const auto waiting = waiting_.find(link);
    if (waiting != waiting_.end()) {
        // A widget painting several rows with one link is listed once.
        if (painting && !waiting->contains(painting)) waiting->append(painting);
        return {};
    }
    // The disk once per link; memory holds it from then on.
    if (QImage stored = cache.cached(link); !stored.isNull()) return {State::loaded, stored};
    waiting_.insert(link, {painting});
    ImageDownload* download = cache.download(link);
    connect(download, &ImageDownload::loaded, this, [this, link] { arrived(link); });
    connect(download, &ImageDownload::failed, this, [this, link] {
        // Recorded before the repaint, which would otherwise start the download again; the link is
        // then never retried.
        failed_.insert(link);
        arrived(link);
    });
    return {};
}

void RowPictures::arrived(const QString& link) {
    for (const QPointer<QWidget>& widget : waiting_.take(link))
        if (widget) widget->update();
}
