/*
 * Reads a point from a database value or from a map, and gives none unless both coordinates are
 * usable.
 */
#include "models/my_geo_point.h"

#include <QVariantMap>

namespace {

// The first of the two keys that is present; a coordinate must be a real.
std::optional<double> coordinate(const QVariantMap& map, const char* key, const char* longKey) {
    // Presence decides, not the value: a "lat" holding text hides a good "latitude", and the point
    // is then refused.
    const QVariant value =
        map.contains(QLatin1String(key)) ? map.value(QLatin1String(key)) : map.value(QLatin1String(longKey));
    // Whole numbers are refused too, so 36 gives no point where 36.0 does.
    if (value.typeId() != QMetaType::Double) return std::nullopt;
    return value.toDouble();
}

}  // namespace

std::optional<engine::GeoPoint> MyGeoPoint::fromJson(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<engine::GeoPoint>()) return value.value<engine::GeoPoint>();
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    const auto latitude = coordinate(map, "lat", "latitude");
    const auto longitude = coordinate(map, "lng", "longitude");
    if (!latitude || !longitude) return std::nullopt;
    return engine::GeoPoint{*latitude, *longitude};
}
