#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class ImageCache;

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
    // The layer of the app's services.
    static MapTileLayer& instance();

    MapTileLayer(QString addressTemplate, QString attribution, ImageCache& cache, QObject* parent = nullptr);

    const QString& addressTemplate() const { return template_; }
    // The text every map shows over its tiles, as the tile service asks.
    const QString& attribution() const { return attribution_; }
    QString addressOf(const TileId& tile) const;

    // The tile's picture when the cache holds it; otherwise a null image,
    // and its download starts unless it runs or failed before.
    QImage tile(const TileId& tile);
    bool failed(const TileId& tile) const;

signals:
    void tileLoaded(const TileId& tile);
    void tileFailed(const TileId& tile);

private:
    QString template_;
    QString attribution_;
    ImageCache& cache_;
    // The implementation's own state follows.
};
