#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>

#include "services/image_download.h"

class QNetworkAccessManager;

// The pictures of network links, kept on disk (one file per link, named by
// the hash of the link) and, decoded, in memory. A link is downloaded once at
// a time however many ask for it; failed downloads leave nothing behind. The
// disk holds at most kMaxFiles pictures, the oldest downloads going first,
// and a picture older than kMaxAge is fetched again.
class ImageCache : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxFiles = 200;
    static constexpr std::chrono::hours kMaxAge{24 * 30};
    // Decoded pictures kept in memory, in kilobytes.
    static constexpr int kMemoryKilobytes = 64 * 1024;

    ImageCache(QString folder, QNetworkAccessManager& network, QObject* parent = nullptr);

    // The app's cache, in the services' context.
    static ImageCache& instance();
    // Where the app keeps it: a folder under the user's cache location.
    static QString defaultFolder();
    // Lets a picture stored again under its link show anew: uploads evict
    // their link from the app's cache.
    static void installUploadEviction();

    const QString& folder() const { return folder_; }
    // The link's picture when memory or a fresh disk copy holds it; a null
    // image otherwise.
    QImage cached(const QString& link);
    // The link's running download, started when none runs. Ask cached() first.
    ImageDownload* download(const QString& link);
    // Forgets the link in memory and on disk; a download running for it
    // finishes for its listeners but keeps nothing.
    void evict(const QString& link);

private:
    QString fileOf(const QString& link) const;
    void store(const QString& link, const QByteArray& bytes, const QImage& image);
    void trimDisk();

    QString folder_;
    QNetworkAccessManager& network_;
    QCache<QString, QImage> memory_;
    QHash<QString, QPointer<ImageDownload>> running_;
};
