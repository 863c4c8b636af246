/*
 * Supplies map tiles to a painter without blocking on the network. tile() looks in memory, then on
 * disk, and otherwise queues a download and returns a null image; tileLoaded or tileFailed later
 * reports the end. A tile moves from waiting to running to finished, and each finish starts the
 * next waiting one. Failures are kept with their time, so that repeated paints don't ask again at
 * once.
 */
#include "shared/map/map_tile_layer.h"

#include <QStandardPaths>

#include "interceptors/web_service_settings.h"
#include "services/app_services.h"
#include "services/image_cache.h"

namespace {

// A screen of a large monitor holds some 60 tiles: thousands make a good
// part of a region at every zoom.
constexpr int kMaxTileFiles = 8000;
// Decoded tiles in memory (a tile takes 256 KB): a few screens, with the
// lower zooms a map draws while the sharper tiles come.
constexpr int kTileMemoryKilobytes = 128 * 1024;

}  // namespace

size_t qHash(const TileId& tile, size_t seed) {
    return qHashMulti(seed, tile.zoom, tile.x, tile.y);
}

MapTileLayer& MapTileLayer::instance() {
    // The tiles' disk cache outlives the layer drawn from it.
    struct Tiles {
        std::unique_ptr<ImageCache> cache;
        // Declared after the cache and so destroyed before it, since the layer holds a reference
        // to the cache.
        std::unique_ptr<MapTileLayer> layer;
    };
    AppServices& services = AppServices::current();
    return *services
                .part<Tiles>([&services] {
                    auto tiles = std::make_shared<Tiles>();
                    tiles->cache = makeCache(defaultFolder(), services.network());
                    tiles->layer = std::make_unique<MapTileLayer>(
                        WebServiceSettings::mapTiles(), WebServiceSettings::mapAttribution(), *tiles->cache);
                    return tiles;
                })
                .layer;
}

std::unique_ptr<ImageCache> MapTileLayer::makeCache(QString folder, QNetworkAccessManager& network) {
    ImageCache::Limits limits;
    limits.maxFiles = kMaxTileFiles;
    limits.maxAge = std::chrono::hours(24 * 30);
    limits.memoryKilobytes = kTileMemoryKilobytes;
    limits.trimSlack = kMaxTileFiles / 10;
    limits.headers = {{"User-Agent", WebServiceSettings::userAgent()}};
    limits.drawFormat = true;
    return std::make_unique<ImageCache>(std::move(folder), network, std::move(limits));
}

QString MapTileLayer::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tiles");
}

MapTileLayer::MapTileLayer(QString addressTemplate, QString attribution, ImageCache& cache, QObject* parent)
    : QObject(parent),
      template_(std::move(addressTemplate)),
      attribution_(std::move(attribution)),
      cache_(cache) {
    // Failure times are readings of this clock, so it must run before the first request.
    clock_.start();
}

QString MapTileLayer::addressOf(const TileId& tile) const {
    QString address = template_;
    // For zoom 3, x 4, y 2, a template ending in "{z}/{x}/{y}" ends in "3/4/2". The result is also
    // the tile's key in the cache.
    address.replace(QLatin1String("{z}"), QString::number(tile.zoom));
    address.replace(QLatin1String("{x}"), QString::number(tile.x));
    address.replace(QLatin1String("{y}"), QString::number(tile.y));
    return address;
}

QImage MapTileLayer::tile(const TileId& tile) {
    const QString link = addressOf(tile);
    if (QImage image = cache_.inMemory(link); !image.isNull()) return image;
    // Checked before the disk, so repaints during a download cost no file access.
    if (running_.contains(tile) || waitingSet_.contains(tile)) return {};
    if (const auto failure = failures_.constFind(tile);
        failure != failures_.cend() &&
        clock_.elapsed() - *failure < std::chrono::milliseconds(kRetryAfter).count())
        return {};
    if (QImage image = cache_.cached(link); !image.isNull()) return image;
    request(tile);
    return {};
}

QImage MapTileLayer::loadedTile(const TileId& tile) const {
    return cache_.inMemory(addressOf(tile));
}

bool MapTileLayer::failed(const TileId& tile) const {
    // Stays true after the retry delay and during the new attempt, until a download or insert()
    // succeeds.
    return failures_.contains(tile);
}

bool MapTileLayer::insert(const TileId& tile, const QByteArray& picture) {
    if (!cache_.insert(addressOf(tile), picture)) return false;
    failures_.remove(tile);
    return true;
}

void MapTileLayer::request(const TileId& tile) {
    waiting_.append(tile);
    waitingSet_.insert(tile);
    // The list and the set must hold the same tiles. Beyond the limit the oldest request is
    // dropped without a signal; the next tile() call for it queues it again.
    if (waiting_.size() > kMaxWaiting) waitingSet_.remove(waiting_.takeFirst());
    startDownloads();
}

void MapTileLayer::startDownloads() {
    while (running_.size() < kMaxDownloads && !waiting_.isEmpty()) {
        // Newest first: the tiles asked for last are likeliest to be still in view.
        const TileId tile = waiting_.takeLast();
        waitingSet_.remove(tile);
        running_.insert(tile);
        ImageDownload* download = cache_.download(addressOf(tile));
        connect(download, &ImageDownload::loaded, this, [this, tile] { finish(tile, true); });
        connect(download, &ImageDownload::failed, this, [this, tile] { finish(tile, false); });
    }
}

void MapTileLayer::finish(const TileId& tile, bool loaded) {
    // The slot is freed and the outcome recorded before the signal, so a receiver calling tile()
    // at once sees the final state and a failed tile isn't requested again straight away.
    running_.remove(tile);
    if (loaded) {
        failures_.remove(tile);
        emit tileLoaded(tile);
    } else {
        failures_.insert(tile, clock_.elapsed());
        emit tileFailed(tile);
    }
    startDownloads();
}
