/*
 * Converts an Address to and from its document map and defines when two addresses are equal or
 * empty. One table pairs each text key with its member pointer, and both fromJson and json loop
 * over it, so the two directions cannot disagree on a text key. The ids and the point are handled
 * by hand outside the table. A new text field needs a row there as well as a member, or it is
 * neither read nor written.
 */
#include "models/address.h"

#include <QHash>
#include <array>
#include <utility>

#include "models/json_reader.h"
#include "models/my_geo_point.h"

namespace {

using TextField = std::pair<const char*, Address::Text Address::*>;

// The text keys in the order the document form lists them; the point goes
// right after "country_code".
constexpr std::array<TextField, 51> kTextFields{{
    {"firstLine", &Address::firstLine},
    {"display_name", &Address::display_name},
    {"suburb", &Address::suburb},
    {"town", &Address::town},
    {"county", &Address::county},
    {"state", &Address::state},
    {"postcode", &Address::postcode},
    {"country", &Address::country},
    {"country_code", &Address::country_code},
    {"region", &Address::region},
    {"state_district", &Address::state_district},
    {"municipality", &Address::municipality},
    {"city", &Address::city},
    {"village", &Address::village},
    {"city_district", &Address::city_district},
    {"district", &Address::district},
    {"borough", &Address::borough},
    {"subdivision", &Address::subdivision},
    {"house_number", &Address::house_number},
    {"house_name", &Address::house_name},
    {"city_block", &Address::city_block},
    {"residential", &Address::residential},
    {"farm", &Address::farm},
    {"farmyard", &Address::farmyard},
    {"industrial", &Address::industrial},
    {"commercial", &Address::commercial},
    {"retail", &Address::retail},
    {"neighbourhood", &Address::neighbourhood},
    {"road", &Address::road},
    {"emergency", &Address::emergency},
    {"historic", &Address::historic},
    {"military", &Address::military},
    {"natural", &Address::natural},
    {"landuse", &Address::landuse},
    {"place", &Address::place},
    {"railway", &Address::railway},
    {"man_made", &Address::man_made},
    {"aerialway", &Address::aerialway},
    {"boundary", &Address::boundary},
    {"amenity", &Address::amenity},
    {"aeroway", &Address::aeroway},
    {"club", &Address::club},
    {"craft", &Address::craft},
    {"leisure", &Address::leisure},
    {"office", &Address::office},
    {"mountain_pass", &Address::mountain_pass},
    {"shop", &Address::shop},
    {"tourism", &Address::tourism},
    {"bridge", &Address::bridge},
    {"tunnel", &Address::tunnel},
    {"waterway", &Address::waterway},
}};

// An absent value becomes a variant holding nullptr, which is valid but null; a default QVariant
// would be invalid instead.
QVariant addressOrNull(const std::optional<qint64>& value) {
    return value ? QVariant(qlonglong(*value)) : QVariant::fromValue(nullptr);
}

QVariant addressOrNull(const Address::Text& value) {
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

}  // namespace

Address Address::fromJson(const QVariantMap& map) {
    const auto point = MyGeoPoint::fromJson(map.value(QStringLiteral("geopoint")));
    // A map without a usable point is refused before any id or text is read.
    if (!point) throw FormatError("\"geopoint\" must be a point or a map of real coordinates");
    Address address{.geopoint = *point,
                    .place_id = json::optionalInt(map, QStringLiteral("place_id")),
                    .osm_id = json::optionalInt(map, QStringLiteral("osm_id"))};
    for (const auto& [key, field] : kTextFields)
        address.*field = json::optionalString(map, QLatin1String(key));
    return address;
}

JsonMap Address::json() const {
    JsonMap map;
    map.insert(QStringLiteral("place_id"), addressOrNull(place_id));
    map.insert(QStringLiteral("osm_id"), addressOrNull(osm_id));
    for (const auto& [key, field] : kTextFields) {
        map.insert(QLatin1String(key), addressOrNull(this->*field));
        // The keys are char pointers, so qstrcmp compares their characters where == would compare
        // addresses. The test matches one row, so the point goes in once, between "country_code"
        // and "region".
        if (qstrcmp(key, "country_code") == 0)
            map.insert(QStringLiteral("geopoint"), QVariant::fromValue(geopoint));
    }
    return map;
}

// An absent osm_id counts as 0 but an absent place_id does not, since comparing an empty optional
// with 0 is false. So Address::empty() is empty, while a typed address with no ids at (0, 0) is
// not. Text is ignored: place id 0 at (0, 0) with a city still counts as empty.
bool Address::isEmpty() const {
    return place_id == 0 && osm_id.value_or(0) == 0 && geopoint.latitude == 0.0 && geopoint.longitude == 0.0;
}

bool Address::operator==(const Address& other) const {
    // A typed address has no ids to agree on: its point and its text are all it is.
    if (!lookedUp() || !other.lookedUp())
        return geopoint == other.geopoint && display_name == other.display_name;
    return place_id == other.place_id || osm_id == other.osm_id || geopoint == other.geopoint;
}

size_t qHash(const Address& address, size_t seed) {
    const auto idHash = [seed](const std::optional<qint64>& id) { return id ? qHash(*id, seed) : seed; };
    return idHash(address.place_id) ^ idHash(address.osm_id) ^
           qHashMulti(seed, address.geopoint.latitude, address.geopoint.longitude);
}
