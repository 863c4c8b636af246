#pragma once

#include <QVariantMap>
#include <optional>

// The device-location client's record; any reading may be missing.
struct LocationData {
    std::optional<double> latitude{}, longitude{}, accuracy{}, altitude{}, speed{}, speed_accuracy{},
        heading{}, time{};

    // Where the map starts when the device gives no position (central Algiers).
    static const LocationData& defaultFirstLocation();
};
