/*
 * Keeps pictures decoded in memory and as received bytes on disk, and tracks running downloads so
 * that askers for one link share a fetch. cached() tries memory, then disk, and copies a disk hit
 * into memory; download() joins or starts a fetch, whose finish stores the picture the same way
 * insert() does. Storing fills memory first, then writes the file, and trims the folder when its
 * estimated count calls for it. Eviction removes the link from all of these, which is also how a
 * finishing download learns not to store its picture.
 */
#include "services/image_cache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <memory>

#include "services/app_services.h"
#include "services/picture_link.h"
#include "services/upload_file_stream.h"

namespace {
// What a download may hold unread before the network waits for it.
constexpr qint64 kReadBufferBytes = 256 * 1024;
}  // namespace

ImageCache::ImageCache(QString folder, QNetworkAccessManager& network, QObject* parent)
    : ImageCache(std::move(folder), network, Limits(), parent) {}

// memory_ takes its size from limits_, so limits_ must stay declared before it in the class.
ImageCache::ImageCache(QString folder, QNetworkAccessManager& network, Limits limits, QObject* parent)
    : QObject(parent),
      folder_(std::move(folder)),
      network_(network),
      limits_(std::move(limits)),
      memory_(limits_.memoryKilobytes) {
    QDir().mkpath(folder_);
}

ImageCache& ImageCache::instance() {
    return AppServices::current().imageCache();
}

QString ImageCache::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}

void ImageCache::installUploadEviction() {
    UploadFileStream::setCacheManager([](QString link) -> QCoro::Task<> {
        // instance() goes through the current services, so it is called only while they exist.
        if (AppServices::exists()) ImageCache::instance().evict(link);
        co_return;
    });
}

// The hash gives a name of 64 hex digits whatever the link's length, free of slashes and other
// characters a file name cannot hold.
QString ImageCache::fileOf(const QString& link) const {
    const QByteArray hash = QCryptographicHash::hash(link.toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder_ + QLatin1Char('/') + QString::fromLatin1(hash);
}

QImage ImageCache::cached(const QString& link) {
    if (const QImage* image = memory_.object(link)) return *image;
    const QFileInfo file(fileOf(link));
    if (!file.exists()) return {};
    const auto age = std::chrono::seconds(file.lastModified().secsTo(QDateTime::currentDateTime()));
    // Age runs from the file's last write, so showing a picture does not renew it.
    if (age > limits_.maxAge) {
        QFile::remove(file.filePath());
        return {};
    }
    const QImage image = prepared(QImage(file.filePath()));
    if (image.isNull()) {
        // A damaged copy is fetched again rather than failing forever.
        QFile::remove(file.filePath());
        return {};
    }
    remember(link, image);
    return image;
}

QImage ImageCache::inMemory(const QString& link) const {
    const QImage* image = memory_.object(link);
    return image ? *image : QImage();
}

void ImageCache::remember(const QString& link, const QImage& image) {
    // Costs are in kilobytes to match memory_'s limit, and at least 1 so that tiny pictures count
    // too: 256 by 256 pixels of 4 bytes cost 256. QCache owns the copy and may delete it at once
    // if it exceeds the whole limit, so the pointer is not kept.
    memory_.insert(link, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
}

// Pictures pass through here before they enter memory. A null image comes back unchanged, so
// callers can test for a failed decode afterwards.
QImage ImageCache::prepared(QImage image) const {
    if (!limits_.drawFormat || image.isNull()) return image;
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return image.format() == format ? image : image.convertToFormat(format);
}

ImageDownload* ImageCache::download(const QString& link) {
    // The map holds QPointers: an entry whose download has been deleted reads as null, and a new
    // download starts.
    if (ImageDownload* running = running_.value(link)) return running;
    auto* download = new ImageDownload(link, this);
    if (!PictureLink::mayFetch(link)) {
        // Said on the next turn, once the caller listens.
        QMetaObject::invokeMethod(
            download,
            [download] { download->fail(QStringLiteral("The picture's link is no network address")); },
            Qt::QueuedConnection);
        return download;
    }
    running_.insert(link, download);
    QNetworkRequest request{QUrl(link)};
    for (const auto& [name, value] : limits_.headers) request.setRawHeader(name, value);
    QNetworkReply* reply = network_.get(request);
    // The body is taken as it arrives, through a small read buffer, and cut
    // off once it passes the bound (or announces it will): an endless or
    // huge answer is never read whole.
    reply->setReadBufferSize(kReadBufferBytes);
    // The body and the flag are shared because the handlers below outlive this call and must see
    // the same values.
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    // The flag is set before abort(), because abort() emits finished() and that handler uses the
    // flag to tell a refused picture from a network error.
    const auto refuse = [reply, tooLarge] {
        *tooLarge = true;
        reply->abort();
    };
    connect(reply, &QNetworkReply::readyRead, download, [reply, body, refuse] {
        body->append(reply->readAll());
        if (body->size() > PictureLink::kMaxBytes) refuse();
    });
    connect(reply, &QNetworkReply::downloadProgress, download,
            [download, tooLarge, refuse](qint64 received, qint64 total) {
                // refuse() may already have ended the download, so progress is passed on only
                // while the flag is unset. An unknown size comes as -1 and does not trip the
                // bound.
                if (total > PictureLink::kMaxBytes) refuse();
                if (!*tooLarge) download->reportProgress(received, total);
            });
    connect(reply, &QNetworkReply::finished, this, [this, reply, download, link, body, tooLarge] {
        reply->deleteLater();
        // An eviction meanwhile leaves the link to a fresh download.
        const bool current = running_.value(link) == download;
        if (current) running_.remove(link);
        if (*tooLarge) {
            download->fail(QStringLiteral("The picture is larger than %1 bytes").arg(PictureLink::kMaxBytes));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            download->fail(reply->errorString());
            return;
        }
        const QByteArray bytes = *body + reply->readAll();
        const QImage image = prepared(QImage::fromData(bytes));
        if (image.isNull()) {
            download->fail(QStringLiteral("The link holds no picture"));
            return;
        }
        if (current) store(link, bytes, image);
        download->succeed(image);
    });
    return download;
}

bool ImageCache::insert(const QString& link, const QByteArray& bytes) {
    const QImage image = prepared(QImage::fromData(bytes));
    if (image.isNull()) return false;
    store(link, bytes, image);
    return true;
}

void ImageCache::store(const QString& link, const QByteArray& bytes, const QImage& image) {
    remember(link, image);
    // QSaveFile replaces the target only on commit(), so a failed or short write leaves an earlier
    // copy as it was.
    QSaveFile file(fileOf(link));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) file.commit();
    // The folder is listed once, then again only when the stores since may
    // have passed the bound by more than the slack.
    if (filesEstimate_ >= 0) ++filesEstimate_;
    // The initial -1 forces a listing on the first store. With maxFiles 200 and a slack of 20, the
    // next trim comes when the count reaches 221. Failed writes and replaced files are counted
    // too, so the estimate can run high until a listing corrects it.
    if (filesEstimate_ < 0 || filesEstimate_ > limits_.maxFiles + limits_.trimSlack) trimDisk();
}

void ImageCache::trimDisk() {
    QFileInfoList files = QDir(folder_).entryInfoList(QDir::Files, QDir::Time);
    // Newest first: what lies past the bound is the oldest.
    for (qsizetype i = limits_.maxFiles; i < files.size(); ++i) QFile::remove(files.at(i).filePath());
    filesEstimate_ = std::min<qsizetype>(files.size(), limits_.maxFiles);
}

// Dropping the running_ entry does not stop the download; its finish handler then finds it is no
// longer current and skips store().
void ImageCache::evict(const QString& link) {
    memory_.remove(link);
    running_.remove(link);
    QFile::remove(fileOf(link));
}
