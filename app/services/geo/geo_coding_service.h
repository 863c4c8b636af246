#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

#include "models/address.h"
#include "models/lat_lng.h"
#include "models/location_data.h"

// Points to addresses, texts to addresses, and the user's rough place,
// country and currency from the machine's network address.
class GeoCodingService {
public:
    // The ISO 4217 code of the user's currency by IP; "DZD" on any failure.
    static QCoro::Task<QString> ipCurrency();
    // The ISO 3166 two-letter code of the user's country by IP; "DZ" on any failure.
    static QCoro::Task<QString> ipCountry();

    // Nominatim, once more if the first attempt fails early, and the fallback
    // reverse geocoder when no Nominatim answer came within the lookup limit.
    // Fails only when the fallback fails too, with its error.
    static QCoro::Task<Address> getAddress(LatLng point);
    // Places of Algeria by name; any failure reaches the caller.
    static QCoro::Task<QList<Address>> search(QString text);
    // The rough place by IP from the "ip2location" cloud function; any failure reaches the caller.
    static QCoro::Task<std::optional<Address>> ip2Address();
    // The fallback reverse geocoder alone.
    static QCoro::Task<Address> osmAddress(LatLng point);

    static const LocationData& defaultFirstLocation() { return LocationData::defaultFirstLocation(); }

    // The budget both Nominatim attempts of getAddress share (10 s).
    static void setLookupLimit(std::chrono::milliseconds limit) { lookupLimit_ = limit; }
    static std::chrono::milliseconds lookupLimit() { return lookupLimit_; }

private:
    static inline std::chrono::milliseconds lookupLimit_ = std::chrono::seconds(10);
};
