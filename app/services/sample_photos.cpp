/*
 * Turns a sample link into a storage path, fetches the file's bytes through its download link and
 * uploads them again under the target folder. Each step of the copy runs inside one try block, so
 * a malformed link, a failed download and a failed upload all end the same way: one log entry and
 * an empty result instead of an exception.
 */
#include "services/sample_photos.h"

#include <QUrl>
#include <stdexcept>

#include "engine/error_guard.h"
#include "services/storage/storage_reference.h"
#include "services/web/web_service_client.h"
#include "utils/file_logger.h"

using namespace Qt::Literals::StringLiterals;

std::optional<QString> SamplePhotos::storedPath(const QString& sampleLink) {
    const QUrl url(sampleLink, QUrl::StrictMode);
    const QString prefix = u"/files/"_s;
    const QString path = url.path(QUrl::FullyDecoded);
    // A path of exactly "/files/" is refused too, because nothing would be left to name a stored
    // file.
    if (!url.isValid() || !path.startsWith(prefix) || path.size() == prefix.size()) return std::nullopt;
    return path.mid(prefix.size());
}

QCoro::Task<std::optional<QString>> SamplePhotos::copy(QString sampleLink, QString folder) {
    std::optional<QString> copied;
    try {
        const std::optional<QString> source = storedPath(sampleLink);
        if (!source) throw std::runtime_error("not a link of the file storage");
        const FileStorage storage = FileStorage::instance();
        auto locating = storage.ref(*source).getDownloadURL();
        const QString download = co_await std::move(locating);

        // Held to the deployment's time limits like every other call.
        const WebServiceClient client{QUrl(download)};
        auto downloading = client.get({});
        const QByteArray bytes = co_await std::move(downloading);

        // Only the last segment is kept: "stores/a/p.png" copied into "stores/s1/products/p1" goes
        // to "stores/s1/products/p1/p.png".
        const QString target = folder + u'/' + source->section(u'/', -1);
        SettableMetadata png;
        png.contentType = u"image/png"_s;
        auto uploading = storage.ref(target).putData(bytes, png).completion();
        copied = co_await std::move(uploading);
    } catch (...) {
        FileLogger::log(u"StoreService.newStoreProducts: sample photo %1 not copied: %2"_s.arg(
            sampleLink, engine::describeError(std::current_exception())));
    }
    co_return copied;
}
