#pragma once

#include <QVariant>
#include <optional>

#include "engine/values/geo_point.h"
#include "models/lat_lng.h"

// Conversions of the database's point.
class MyGeoPoint {
public:
    // A database point as it is, or a map with real "lat" (else "latitude")
    // and "lng" (else "longitude"); anything else gives no point.
    static std::optional<engine::GeoPoint> fromJson(const QVariant& value);
    static LatLng latlng(const engine::GeoPoint& point) { return {point.latitude, point.longitude}; }
};
