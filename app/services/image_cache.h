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
// disk holds at most maxFiles pictures, the oldest downloads going first,
// and a picture older than maxAge is fetched again.
class ImageCache : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxFiles = 200;
    static constexpr std::chrono::hours kMaxAge{24 * 30};
    // Decoded pictures kept in memory, in kilobytes.
    static constexpr int kMemoryKilobytes = 64 * 1024;

    // What one cache keeps and how it asks: the app's pictures take the
    // defaults, the map's tiles bounds of their own.
    struct Limits {
        int maxFiles = kMaxFiles;
        std::chrono::hours maxAge = kMaxAge;
        int memoryKilobytes = kMemoryKilobytes;
        // Files tolerated past maxFiles before the folder is trimmed: trimming
        // lists the folder, which a large cache cannot afford after every store.
        int trimSlack = 0;
        // Sent with every download, e.g. the identifying User-Agent a service asks for.
        QList<std::pair<QByteArray, QByteArray>> headers;
        // Decoded pictures are converted to the formats the screen draws
        // fastest (opaque ones to RGB32), for pictures drawn on every frame.
        bool drawFormat = false;
    };

    ImageCache(QString folder, QNetworkAccessManager& network, QObject* parent = nullptr);
    ImageCache(QString folder, QNetworkAccessManager& network, Limits limits, QObject* parent = nullptr);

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
    // The link's picture when memory holds it, without touching the disk.
    QImage inMemory(const QString& link) const;
    const Limits& limits() const { return limits_; }
    // The link's running download, started when none runs. Ask cached() first.
    ImageDownload* download(const QString& link);
    // Keeps a picture already at hand under its link, as a download would:
    // seeded tiles draw without the network. False when the bytes hold no picture.
    bool insert(const QString& link, const QByteArray& bytes);
    // Forgets the link in memory and on disk; a download running for it
    // finishes for its listeners but keeps nothing.
    void evict(const QString& link);

private:
    QString fileOf(const QString& link) const;
    void store(const QString& link, const QByteArray& bytes, const QImage& image);
    void remember(const QString& link, const QImage& image);
    QImage prepared(QImage image) const;
    void trimDisk();

    QString folder_;
    QNetworkAccessManager& network_;
    Limits limits_;
    // Files in the folder as last listed plus those stored since; -1 before the first listing.
    qsizetype filesEstimate_ = -1;
    QCache<QString, QImage> memory_;
    QHash<QString, QPointer<ImageDownload>> running_;
};
