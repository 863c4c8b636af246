/*
 * Converts between latitude and longitude and the pixels of a square world whose side doubles with
 * each zoom level, and from pixels to tiles.
 */
#include "shared/map/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace WebMercator {

namespace {

double worldSize(double zoom) {
    return kTileSize * std::exp2(zoom);
}

}  // namespace

QPointF project(LatLng point, double zoom) {
    // Nearer the poles y would leave the square, growing without bound.
    const double latitude = std::clamp(point.latitude, -kMaxLatitude, kMaxLatitude);
    const double phi = latitude * std::numbers::pi / 180;
    const double x = (point.longitude + 180) / 360;
    const double y = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2;
    const double size = worldSize(zoom);
    return {x * size, y * size};
}

LatLng unproject(QPointF pixel, double zoom) {
    const double size = worldSize(zoom);
    const double x = pixel.x() / size;
    const double y = pixel.y() / size;
    const double latitude = std::atan(std::sinh(std::numbers::pi * (1 - 2 * y))) * 180 / std::numbers::pi;
    return {latitude, x * 360 - 180};
}

QPoint tileOf(QPointF pixel) {
    // Pixel (700, 300) lies in tile (2, 1); floor puts a pixel at -1 in tile -1, where truncation
    // would give 0.
    return {int(std::floor(pixel.x() / kTileSize)), int(std::floor(pixel.y() / kTileSize))};
}

int tilesPerSide(int zoom) {
    return 1 << zoom;
}

}  // namespace WebMercator
