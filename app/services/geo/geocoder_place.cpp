/*
 * Reads one Nominatim result from a JSON map into a typed value. The id, point and name are
 * required and throw when they are missing or unreadable, while the OSM id and address may be
 * absent.
 */
#include "services/geo/geocoder_place.h"

#include "models/json_reader.h"

using namespace Qt::Literals::StringLiterals;

namespace {

double coordinateText(const QVariantMap& map, const QString& key) {
    const QString text = json::requireString(map, key);
    bool ok = false;
    // Parsed by C locale rules on every machine: "36.75" is read, "36,75" and empty text are
    // refused.
    const double value = text.toDouble(&ok);
    if (!ok) throw FormatError(("\"" + key + "\" is not a decimal number: " + text).toStdString());
    return value;
}

}  // namespace

GeocoderPlace GeocoderPlace::fromJson(const QVariantMap& map) {
    GeocoderPlace place{.placeId = json::requireInt(map, u"place_id"_s),
                        .osmId = json::optionalInt(map, u"osm_id"_s),
                        .lat = coordinateText(map, u"lat"_s),
                        .lon = coordinateText(map, u"lon"_s),
                        .displayName = json::requireString(map, u"display_name"_s)};
    // Without an "address" entry the field stays unset, which differs from an empty breakdown.
    // Parts that aren't text are dropped one by one and don't fail the whole result.
    if (const auto parts = json::optionalMap(map, u"address"_s)) {
        QMap<QString, QString> address;
        for (auto it = parts->constBegin(); it != parts->constEnd(); ++it)
            if (it->typeId() == QMetaType::QString) address.insert(it.key(), it->toString());
        place.address = std::move(address);
    }
    return place;
}
