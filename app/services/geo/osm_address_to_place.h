#pragma once

#include "models/lat_lng.h"
#include "services/geo/geocoder_place.h"
#include "services/geo/reverse_geocoder_address.h"

// Answers of the fallback reverse geocoder as geocoder places.
class OSMAddressToPlace {
public:
    // Ids 0, the queried point (the answer's own is rougher), a display name
    // of street, city and country ("null" for a missing part).
    static GeocoderPlace toPlace(const ReverseGeocoderAddress& address, const LatLng& queried);
};
