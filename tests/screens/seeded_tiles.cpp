/*
 * Draws small street maps in memory and inserts them into the shared tile layer under their zoom
 * and position. The drawing depends on the tile's coordinates alone, so a given tile looks the
 * same in each run.
 */
#include "tests/screens/seeded_tiles.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "shared/map/map_tile_layer.h"
#include "shared/map/web_mercator.h"

namespace {

// A tile that reads as a town plan: land, a few streets, a park.
QByteArray plan(const TileId& tile) {
    QImage image(WebMercator::kTileSize, WebMercator::kTileSize, QImage::Format_RGB32);
    image.fill(QColor(0xf2, 0xef, 0xe9));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if ((tile.x + tile.y) % 3 == 0) painter.fillRect(40, 150, 90, 70, QColor(0xc8, 0xe6, 0xb4));
    painter.setPen(QPen(Qt::white, 9));
    painter.drawLine(0, 64, 256, 80);
    // The street's upper end starts at 96, 116 or 136 by column, so neighbouring tiles differ.
    painter.drawLine(96 + tile.x % 3 * 20, 0, 120, 256);
    painter.setPen(QPen(QColor(0xf7, 0xd4, 0x8c), 12));
    painter.drawLine(0, 200 - tile.y % 2 * 40, 256, 190);
    // The painter must let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

void seedTilesAround(const LatLng& point, int zoom, int columns, int rows) {
    MapTileLayer& layer = MapTileLayer::instance();
    const QPoint middle = WebMercator::tileOf(WebMercator::project(point, zoom));
    // Half the count lies on either side, the end excluded: 4 rows around tile 10 are 8 to 11.
    for (int y = middle.y() - rows / 2; y < middle.y() + rows / 2; ++y)
        for (int x = middle.x() - columns / 2; x < middle.x() + columns / 2; ++x)
            layer.insert({zoom, x, y}, plan({zoom, x, y}));
}
