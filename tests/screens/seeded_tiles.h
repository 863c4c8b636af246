#pragma once

#include "models/lat_lng.h"

// Puts drawn tiles that read as a town plan into the app's tile layer, as if
// downloaded, so maps render without the network: `columns` by `rows` tiles
// of the zoom around the point.
void seedTilesAround(const LatLng& point, int zoom, int columns, int rows);
