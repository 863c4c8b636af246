#pragma once

#include <QMetaType>
#include <compare>

namespace engine {

// A place on the globe as the database stores it: latitude, then longitude,
// in degrees.
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;

    auto operator<=>(const GeoPoint&) const = default;
};

}  // namespace engine

Q_DECLARE_METATYPE(engine::GeoPoint)
