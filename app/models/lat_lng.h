#pragma once

// A point of the map control, in degrees.
struct LatLng {
    double latitude = 0;
    double longitude = 0;

    bool operator==(const LatLng&) const = default;
};
