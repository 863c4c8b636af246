#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// One answer of the fallback reverse geocoder; that service writes a part it
// does not know as an empty object, which reads as absent here.
struct ReverseGeocoderAddress {
    std::optional<QString> staddress{};
    std::optional<qint64> stnumber{};
    std::optional<QString> city{};
    std::optional<QString> prov{};  // country code
    std::optional<QString> country{};
    std::optional<QString> region{};
    std::optional<QString> postal{};

    // Throws WebServiceError when the answer carries an error code.
    static ReverseGeocoderAddress fromJson(const QVariantMap& answer);
};
