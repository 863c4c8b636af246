#include "services/geo/my_place.h"

#include <QSet>

#include "models/json_reader.h"

using namespace Qt::Literals::StringLiterals;

Address MyPlace::toAddress(const GeocoderPlace& place) {
    if (!place.osmId) throw FormatError("The place " + std::to_string(place.placeId) + " has no OSM id");

    // The address reader picks the 49 parts out of the breakdown; keys of the
    // address's own fields never come from it.
    static const QSet<QString> ownKeys{u"place_id"_s, u"osm_id"_s, u"firstLine"_s, u"display_name"_s,
                                       u"geopoint"_s};
    QVariantMap map;
    if (place.address) {
        for (auto it = place.address->constBegin(); it != place.address->constEnd(); ++it)
            if (!ownKeys.contains(it.key())) map.insert(it.key(), it.value());
    }
    map.insert(u"place_id"_s, qlonglong(place.placeId));
    map.insert(u"osm_id"_s, qlonglong(*place.osmId));
    map.insert(u"display_name"_s, place.displayName);
    map.insert(u"geopoint"_s, QVariant::fromValue(engine::GeoPoint{place.lat, place.lon}));
    return Address::fromJson(map);
}
