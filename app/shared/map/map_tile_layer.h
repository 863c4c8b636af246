#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>

class ImageCache;
class QNetworkAccessManager;

// One tile of the slippy map.
struct TileId {
    int zoom = 0;
    int x = 0;
    int y = 0;

    bool operator==(const TileId&) const = default;
};
size_t qHash(const TileId& tile, size_t seed = 0);

// The raster tiles of the map service the deployment names (its address
// template, "{z}", "{x}" and "{y}" standing for the tile), fetched with the
// app's identifying User-Agent and kept in a disk cache that outlives the
// app, so maps seen before draw without the network. One layer serves every
// map of the app.
class MapTileLayer : public QObject {
    Q_OBJECT
public:
    // Tile servers ask for few connections: the rest wait, newest first.
    static constexpr int kMaxDownloads = 4;
    // Waiting tiles kept at most; older ones are dropped (a map still showing
    // them asks again on its next frame).
    static constexpr int kMaxWaiting = 128;
    // A tile that failed is not asked again before this.
    static constexpr std::chrono::seconds kRetryAfter{30};

    // The layer of the app's services.
    static MapTileLayer& instance();
    // The bounds of the layer's disk cache: thousands of tiles, a month each.
    static std::unique_ptr<ImageCache> makeCache(QString folder, QNetworkAccessManager& network);
    // Where the app keeps its tiles: a folder under the user's cache location.
    static QString defaultFolder();

    MapTileLayer(QString addressTemplate, QString attribution, ImageCache& cache, QObject* parent = nullptr);

    const QString& addressTemplate() const { return template_; }
    // The text every map shows over its tiles, as the tile service asks.
    const QString& attribution() const { return attribution_; }
    QString addressOf(const TileId& tile) const;

    // The tile's picture when the cache holds it; otherwise a null image,
    // and its download starts unless it runs or failed before.
    QImage tile(const TileId& tile);
    // The tile's picture when memory holds it; never reads the disk nor downloads.
    QImage loadedTile(const TileId& tile) const;
    bool failed(const TileId& tile) const;
    // Keeps a tile's picture at hand as if downloaded (maps drawn without the
    // network: the benchmark, the screen renders). False when it is no picture.
    bool insert(const TileId& tile, const QByteArray& picture);

signals:
    void tileLoaded(const TileId& tile);
    void tileFailed(const TileId& tile);

private:
    void request(const TileId& tile);
    void startDownloads();
    void finish(const TileId& tile, bool loaded);

    QString template_;
    QString attribution_;
    ImageCache& cache_;
    // Newest last; the set answers "is it waiting" without a walk.
    QList<TileId> waiting_;
    QSet<TileId> waitingSet_;
    QSet<TileId> running_;
    // When each tile failed last; a tile that loads again leaves it.
    QHash<TileId, qint64> failures_;
    QElapsedTimer clock_;
};
