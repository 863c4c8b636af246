#pragma once

#include <QMetaType>
#include <QVariantMap>
#include <optional>

#include "engine/values/geo_point.h"
#include "models/json_map.h"
#include "models/lat_lng.h"

// A place in the shape of a Nominatim answer: its identifiers, a one-line
// text, the address breakdown and a point. Stores, clients, users and
// requests embed it as a map. Fields bear the names of their keys, so a
// value is written with designated initializers:
//   Address{.geopoint = {36.7, 3.1}, .place_id = 0, .city = u"Alger"_s}
struct Address {
    using Text = std::optional<QString>;

    engine::GeoPoint geopoint{};
    std::optional<qint64> place_id{};
    std::optional<qint64> osm_id{};
    Text firstLine{};
    Text display_name{};
    Text suburb{}, town{}, county{}, state{}, postcode{}, country{}, country_code{}, region{},
        state_district{}, municipality{}, city{}, village{}, city_district{}, district{}, borough{},
        subdivision{}, house_number{}, house_name{}, city_block{}, residential{}, farm{}, farmyard{},
        industrial{}, commercial{}, retail{}, neighbourhood{}, road{}, emergency{}, historic{}, military{},
        natural{}, landuse{}, place{}, railway{}, man_made{}, aerialway{}, boundary{}, amenity{}, aeroway{},
        club{}, craft{}, leisure{}, office{}, mountain_pass{}, shop{}, tourism{}, bridge{}, tunnel{},
        waterway{};

    // Throws FormatError when the point is missing or unreadable, or a key
    // holds a value of another kind.
    static Address fromJson(const QVariantMap& map);
    // Every key, absent values as explicit nulls.
    JsonMap json() const;

    // The rough place of this machine from the "ip2location" answer; throws
    // FormatError without both coordinates.
    static Address fromIP2Location(const QVariantMap& answer);

    // The placeholder: place id 0, point (0, 0), nothing else.
    static Address empty() { return Address{.geopoint = {}, .place_id = 0}; }
    bool isEmpty() const;
    bool isNotEmpty() const { return !isEmpty(); }
    LatLng latlng() const { return {geopoint.latitude, geopoint.longitude}; }
    // An address from a geocoder carries its place ids; one typed where no
    // lookup could be made has none.
    bool lookedUp() const { return place_id.has_value() || osm_id.has_value(); }

    // Equal when the place ids, the OSM ids or the points agree (two absent
    // ids agree): the same place may come back from a lookup with fewer ids.
    // An address that was not looked up equals only the same text at the same point.
    bool operator==(const Address& other) const;
};

size_t qHash(const Address& address, size_t seed = 0);

// Carried by navigation results (the address picker closes with one).
Q_DECLARE_METATYPE(Address)
