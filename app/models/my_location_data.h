#pragma once

#include <QVariantMap>

#include "models/lat_lng.h"
#include "models/location_data.h"

// Conversions of the device-location record.
class MyLocationData {
public:
    // Reads "latitude", "longitude", "accuracy", "altitude", "speed",
    // "speed_accuracy", "heading" and "time"; a key that is missing or holds
    // no number is left absent.
    static LocationData fromMap(const QVariantMap& map);
    // A missing coordinate is taken from the default first location.
    static LatLng latLng(const LocationData& location);
};
