#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>
#include <optional>

// One Nominatim result: its ids, point, one-line text and address breakdown.
struct GeocoderPlace {
    qint64 placeId = 0;
    std::optional<qint64> osmId{};
    double lat = 0;
    double lon = 0;
    QString displayName;
    std::optional<QMap<QString, QString>> address{};

    // A "jsonv2" result, whose "lat" and "lon" are decimal texts. Throws
    // FormatError when the id, the point or the name is missing or unreadable.
    static GeocoderPlace fromJson(const QVariantMap& map);
};
