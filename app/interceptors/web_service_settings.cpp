/*
 * Resolves the addresses, identity and time limits of the outside services. The public settings
 * all go through value(), which takes the installed override if there is one, else the back-end
 * core's settings, and applies the caller's fallback. The two keys bypass it and are read from the
 * environment.
 */
#include "interceptors/web_service_settings.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <limits>

#include "engine/plugins/backend_core_plugin.h"
#include "utils/platform_plugins.h"

using namespace Qt::Literals::StringLiterals;

QString WebServiceSettings::value(const QString& key, const QString& fallback) {
    // Read each time: the back-end core publishes its settings only once started.
    QMap<QString, QString> values;
    // The override replaces the core's settings as a whole: a key it lacks gives the fallback, not
    // the core's value.
    if (values_) {
        values = *values_;
    } else if (auto* core = PlatformPlugins::backendCore()) {
        values = core->deploymentSettings();
    }
    const QString configured = values.value(key).trimmed();
    // Trimming comes first, so a setting of blanks alone counts as absent.
    return configured.isEmpty() ? fallback : configured;
}

QUrl WebServiceSettings::ipGeolocation() {
    QString address = value(u"services/ipGeolocation"_s, u"https://ipapi.co/"_s);
    // Resolving "json" against ".../geo" would replace "geo"; against ".../geo/" it gives
    // ".../geo/json".
    if (!address.endsWith(u'/')) address += u'/';
    return QUrl(address);
}

QUrl WebServiceSettings::nominatim() {
    return QUrl(value(u"services/nominatim"_s, u"https://nominatim.openstreetmap.org"_s));
}

QUrl WebServiceSettings::reverseGeocoder() {
    return QUrl(value(u"services/reverseGeocoder"_s, u"https://geocode.xyz"_s));
}

QUrl WebServiceSettings::routing() {
    return QUrl(value(u"services/routing"_s, u"https://api.openrouteservice.org"_s));
}

QUrl WebServiceSettings::analyticsCollect() {
    return QUrl(value(u"analytics/collectUrl"_s, u"https://www.google-analytics.com/mp/collect"_s));
}

QString WebServiceSettings::measurementId() {
    return value(u"project/measurementId"_s, {});
}

// Text rather than a QUrl, because it becomes an address only once the tile numbers replace the
// placeholders.
QString WebServiceSettings::mapTiles() {
    return value(u"services/mapTiles"_s, u"https://tile.openstreetmap.org/{z}/{x}/{y}.png"_s);
}

QString WebServiceSettings::mapAttribution() {
    return value(u"services/mapAttribution"_s, u"© OpenStreetMap contributors"_s);
}

QString WebServiceSettings::webSite() {
    return value(u"web/site"_s, u"https://tavok.app"_s);
}

QByteArray WebServiceSettings::userAgent() {
    QString product = u"TavokQuilm"_s;
    // Without an application version the slash is left out as well, giving the bare product name.
    if (const QString version = QCoreApplication::applicationVersion(); !version.isEmpty())
        product += u'/' + version;
    return (product + u" ("_s + QSysInfo::prettyProductName() + u"; +"_s + webSite() + u')').toUtf8();
}

HttpTimeLimits WebServiceSettings::httpTimeLimits() {
    // Starts with the defaults, 10 s and 30 s; each key replaces its own limit independently, so
    // one bad value does not affect the other.
    HttpTimeLimits limits;
    const auto read = [](const QString& key, std::chrono::milliseconds& limit) {
        bool ok = false;
        // "15000" gives 15 s; "0", "-5", "1.5" and an absent setting leave the default in place.
        const qlonglong configured = value(key, {}).toLongLong(&ok);
        // A timer counts up to the largest int of milliseconds.
        if (ok && configured > 0 && configured <= std::numeric_limits<int>::max())
            limit = std::chrono::milliseconds(configured);
    };
    read(u"http/connectTimeoutMs"_s, limits.connect);
    read(u"http/transferTimeoutMs"_s, limits.transfer);
    return limits;
}

QString WebServiceSettings::routingApiKey() {
    // Read on each call; an unset variable gives an empty string.
    return qEnvironmentVariable("TAVOK_ROUTING_API_KEY").trimmed();
}

QString WebServiceSettings::analyticsApiSecret() {
    return qEnvironmentVariable("TAVOK_ANALYTICS_API_SECRET").trimmed();
}

// Applies to later reads only; addresses already handed out do not change.
void WebServiceSettings::setValues(std::optional<QMap<QString, QString>> values) {
    values_ = std::move(values);
}
