/*
 * Reshapes an answer of the fallback geocoder into a GeocoderPlace, filing its parts under address
 * keys such as road, state and country_code.
 */
#include "services/geo/osm_address_to_place.h"

using namespace Qt::Literals::StringLiterals;

GeocoderPlace OSMAddressToPlace::toPlace(const ReverseGeocoderAddress& address, const LatLng& queried) {
    const auto orNullText = [](const std::optional<QString>& part) { return part.value_or(u"null"_s); };
    QMap<QString, QString> parts;
    // An absent part leaves its key out of the map, while the display name spells it out: no
    // street in Oran, Algeria gives "null, Oran, Algeria".
    const auto put = [&parts](const QString& key, const std::optional<QString>& value) {
        if (value) parts.insert(key, *value);
    };
    put(u"road"_s, address.staddress);
    put(u"house_number"_s,
        address.stnumber ? std::optional(QString::number(*address.stnumber)) : std::nullopt);
    put(u"city"_s, address.city);
    put(u"state"_s, address.region);
    put(u"postcode"_s, address.postal);
    put(u"country"_s, address.country);
    put(u"country_code"_s, address.prov);
    // A zero osmId still counts as present, so MyPlace::toAddress accepts the place.
    return {.placeId = 0,
            .osmId = 0,
            .lat = queried.latitude,
            .lon = queried.longitude,
            .displayName = orNullText(address.staddress) + u", "_s + orNullText(address.city) + u", "_s +
                           orNullText(address.country),
            .address = std::move(parts)};
}
