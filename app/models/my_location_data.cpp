/*
 * Builds a location record from a loosely typed map and turns a record into a map point, filling
 * gaps from the default location.
 */
#include "models/my_location_data.h"

namespace {

std::optional<double> number(const QVariantMap& map, const char* key) {
    const QVariant value = map.value(QLatin1String(key));
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return value.toDouble();
        default:
            return std::nullopt;
    }
}

}  // namespace

LocationData MyLocationData::fromMap(const QVariantMap& map) {
    return {.latitude = number(map, "latitude"),
            .longitude = number(map, "longitude"),
            .accuracy = number(map, "accuracy"),
            .altitude = number(map, "altitude"),
            .speed = number(map, "speed"),
            .speed_accuracy = number(map, "speed_accuracy"),
            .heading = number(map, "heading"),
            .time = number(map, "time")};
}

LatLng MyLocationData::latLng(const LocationData& location) {
    const LocationData& fallback = LocationData::defaultFirstLocation();
    // Each coordinate falls back by itself: latitude 10 without a longitude gives 10 and about
    // 3.17.
    return {location.latitude.value_or(*fallback.latitude), location.longitude.value_or(*fallback.longitude)};
}
