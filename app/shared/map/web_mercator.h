#pragma once

#include <QPoint>
#include <QPointF>

#include "models/lat_lng.h"

// The spherical Mercator projection (EPSG:3857) of the slippy-map tiles: at
// zoom z the world is a square of 256 * 2^z pixels, x growing east from
// longitude -180, y growing south from latitude +85.0511.
namespace WebMercator {

inline constexpr int kTileSize = 256;
inline constexpr double kMaxLatitude = 85.05112877980659;

// The world pixel of a point at a (fractional) zoom; latitudes beyond the
// projection's limit are clamped to it.
QPointF project(LatLng point, double zoom);
// The point of a world pixel at a zoom.
LatLng unproject(QPointF pixel, double zoom);
// The tile (x, y) holding the world pixel at a whole zoom.
QPoint tileOf(QPointF pixel);
// The number of tiles along each side of the world at a whole zoom.
int tilesPerSide(int zoom);

}  // namespace WebMercator
