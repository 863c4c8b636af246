#pragma once

#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

#include "interceptors/http_time_limits.h"

// Where the outside web services answer and how the app identifies itself to
// them. Addresses come from the deployment's public settings, which the
// back-end core hands over once it has started, else from the public
// services. Keys of those services come from the environment only.
class WebServiceSettings {
public:
    // Ends in "/": the service's paths are relative to it.
    static QUrl ipGeolocation();
    static QUrl nominatim();
    static QUrl reverseGeocoder();
    static QUrl routing();
    // The measurement protocol's collect address.
    static QUrl analyticsCollect();
    // Empty: the measurement-protocol analytics stay off.
    static QString measurementId();
    // The map's raster tiles: an address template where "{z}", "{x}" and
    // "{y}" stand for the tile, and the credit the tile service asks maps to show.
    static QString mapTiles();
    static QString mapAttribution();
    // The product's web site, the contact given to the services.
    static QString webSite();
    // How the app names itself to the services whose usage policies ask it
    // (the geocoder, the tile server):
    // "TavokQuilm/<version> (<OS name and version>; +<web site>)".
    static QByteArray userAgent();
    // How long the app's HTTP calls may take ("http/connectTimeoutMs",
    // "http/transferTimeoutMs"); a value that is not a positive whole number
    // of milliseconds gives the default.
    static HttpTimeLimits httpTimeLimits();

    // TAVOK_ROUTING_API_KEY and TAVOK_ANALYTICS_API_SECRET.
    static QString routingApiKey();
    static QString analyticsApiSecret();

    // Values read instead of the back-end core's (tests point the services at
    // their fakes); nothing reverts to the back-end core's.
    static void setValues(std::optional<QMap<QString, QString>> values);

    // The deployment's public setting of the key ("section/key"), trimmed;
    // the fallback when it is absent or empty.
    static QString value(const QString& key, const QString& fallback);

private:
    static inline std::optional<QMap<QString, QString>> values_;
};
