/*
 * Holds one shared fallback position, built on first call. Latitude and longitude must stay set,
 * since MyLocationData::latLng dereferences both without a check; time is left absent.
 */
#include "models/location_data.h"

const LocationData& LocationData::defaultFirstLocation() {
    static const LocationData location{.latitude = 36.72441337599792,
                                       .longitude = 3.1706177567342846,
                                       .accuracy = 0.0,
                                       .altitude = 0.0,
                                       .speed = 0.0,
                                       .speed_accuracy = 0.0,
                                       .heading = 0.0};
    return location;
}
