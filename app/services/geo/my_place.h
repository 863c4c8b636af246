#pragma once

#include "models/address.h"
#include "services/geo/geocoder_place.h"

// Geocoder places as the addresses the app keeps.
class MyPlace {
public:
    // Ids, point and name from the place, each address part from its map.
    // Throws FormatError when the place has no OSM id.
    static Address toAddress(const GeocoderPlace& place);
};
