/*
 * Builds the settings in layers: the defaults of the struct, then the keys present in the INI
 * file, then the secrets from the environment. A missing file leaves the defaults, while one that
 * is unreadable, malformed or holds a number out of range stops the load with an exception naming
 * the file. publicValues() goes the other way and lists a chosen part of the settings under the
 * same section/key names that load() reads.
 */
#include "backend/deployment_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <stdexcept>

namespace backend {

namespace {

[[noreturn]] void fail(const QString& file, const QString& why) {
    throw std::runtime_error(QStringLiteral("Deployment settings %1: %2").arg(file, why).toStdString());
}

// Reads the file's keys over the defaults held by the caller.
class IniReader {
public:
    // Keeps references only, so the file name and the QSettings have to outlive the reader; in
    // load() all three end within the same block.
    IniReader(const QString& file, QSettings& ini) : file_(file), ini_(ini) {}

    void text(const char* key, QString& target) const {
        // A key that is absent leaves the default, but one present with no value replaces it with
        // empty text.
        if (ini_.contains(key)) target = ini_.value(key).toString().trimmed();
    }

    void number(const char* key, double& target, double least, double most) const {
        if (!ini_.contains(key)) return;
        bool ok = false;
        // Read as text first so that ok tells a number from anything else: "abc" and an empty
        // value both fail, rather than turning into 0.
        const double value = ini_.value(key).toString().trimmed().toDouble(&ok);
        if (!ok || value < least || value > most)
            fail(file_, QStringLiteral("%1 must be a number from %2 to %3").arg(key).arg(least).arg(most));
        // Reached only after the checks, so the target never holds a refused value. Both limits
        // are themselves allowed.
        target = value;
    }

private:
    const QString& file_;
    QSettings& ini_;
};

void readSecret(const char* variable, QString& target) {
    // Assigns even when the variable is unset, so the target is then empty whatever it held
    // before.
    target = qEnvironmentVariable(variable).trimmed();
}

}  // namespace

DeploymentSettings DeploymentSettings::load(const QString& file) {
    DeploymentSettings settings;
    // Set before the file is looked at, so it holds without a file and serves as the default for
    // functions/port.
    settings.functionsPort = defaultFunctionsPort;
    const QFileInfo info(file);
    if (info.exists()) {
        // QSettings reads an unreadable file as an empty one: check first.
        QFile probe(file);
        // A directory of that name exists as well, so existing is not enough; opening the file
        // also proves the permission to read it.
        if (!info.isFile() || !probe.open(QIODevice::ReadOnly))
            fail(file, QStringLiteral("the file cannot be read"));
        probe.close();

        // Opened only after the probe is closed, and local to this block: nothing of the file is
        // kept beyond the values copied out.
        QSettings ini(file, QSettings::IniFormat);
        // The file is parsed on the first read; only then is its status known.
        ini.allKeys();
        if (ini.status() != QSettings::NoError)
            fail(file, QStringLiteral("the file is not a valid INI file"));
        const IniReader read(file, ini);

        read.text("project/appId", settings.appId);
        read.text("project/messagingSenderId", settings.messagingSenderId);
        read.text("project/projectId", settings.projectId);
        read.text("project/authDomain", settings.authDomain);
        read.text("project/storageBucket", settings.storageBucket);
        read.text("project/measurementId", settings.measurementId);

        // number() works on doubles, so integer settings pass through one, starting from their
        // current value to keep it when the key is absent.
        double port = settings.functionsPort;
        read.number("functions/port", port, 0, 65535);
        // The conversion drops a fraction: 8080.9 passes the range check and becomes 8080.
        settings.functionsPort = int(port);

        read.text("web/site", settings.webSite);

        read.text("google/clientId", settings.googleClientId);
        read.text("google/authorizationEndpoint", settings.googleAuthorizationEndpoint);
        read.text("google/tokenEndpoint", settings.googleTokenEndpoint);
        read.text("google/userInfoEndpoint", settings.googleUserInfoEndpoint);

        read.text("sms/gatewayUrl", settings.smsGatewayUrl);

        read.text("services/ipGeolocation", settings.ipGeolocationUrl);
        read.text("services/nominatim", settings.nominatimUrl);
        read.text("services/reverseGeocoder", settings.reverseGeocoderUrl);
        read.text("services/routing", settings.routingUrl);
        read.text("services/mapTiles", settings.mapTilesTemplate);
        read.text("services/mapAttribution", settings.mapAttribution);
        read.text("analytics/collectUrl", settings.analyticsCollectUrl);

        read.text("feedback/apiBase", settings.feedbackApiBase);
        read.text("feedback/repository", settings.feedbackRepository);
        read.text("support/whatsapp", settings.supportWhatsapp);

        // Up to an hour: a longer wait is no time limit at all.
        double connectTimeout = settings.httpConnectTimeoutMs;
        // The least is 1, so a file cannot set 0; 3'600'000 ms is the hour, still allowed.
        read.number("http/connectTimeoutMs", connectTimeout, 1, 3'600'000);
        settings.httpConnectTimeoutMs = int(connectTimeout);
        double transferTimeout = settings.httpTransferTimeoutMs;
        read.number("http/transferTimeoutMs", transferTimeout, 1, 3'600'000);
        settings.httpTransferTimeoutMs = int(transferTimeout);

        // The [] operator creates a missing entry, so after any file is read these three names are
        // in remoteSettings, with empty text if neither the file nor a default gave one.
        // publicValues() then lists them too.
        read.text("remote/version", settings.remoteSettings[QStringLiteral("version")]);
        read.text("remote/sms_price", settings.remoteSettings[QStringLiteral("sms_price")]);
        read.text("remote/sms_sender_url", settings.remoteSettings[QStringLiteral("sms_sender_url")]);

        read.text("location/countryCode", settings.defaultCountryCode);
        read.text("location/currency", settings.defaultCurrency);
        read.text("location/city", settings.defaultCity);
        // An absent coordinate keeps its default, which looks like any other number; that is why
        // the check below asks the file for the keys instead of testing the values.
        read.number("location/latitude", settings.defaultLatitude, -90, 90);
        read.number("location/longitude", settings.defaultLongitude, -180, 180);
        // A place without its point would put the user at (0, 0).
        if (!settings.defaultCountryCode.isEmpty() &&
            (!ini.contains("location/latitude") || !ini.contains("location/longitude")))
            fail(file, QStringLiteral("location/countryCode needs location/latitude and location/longitude"));
    }

    // Secrets never come from the file, whatever it holds.
    readSecret("TAVOK_API_KEY", settings.apiKey);
    // Outside the block above, so the secrets are read with or without a file.
    readSecret("TAVOK_GOOGLE_CLIENT_SECRET", settings.googleClientSecret);
    readSecret("TAVOK_SMS_GATEWAY_TOKEN", settings.smsGatewayToken);
    return settings;
}

QString DeploymentSettings::defaultFile() {
    const QString chosen = qEnvironmentVariable("TAVOK_DEPLOYMENT_FILE");
    // A chosen file is returned without checking that it exists, and load() treats a missing one
    // as no file at all.
    if (!chosen.isEmpty()) return chosen;
    // The directory of the executable, not the current one, so the result does not depend on where
    // the program is started. Qt knows it only once the application object exists.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("deployment.ini"));
}

bool DeploymentSettings::hasDefaultPlace() const {
    // The country code can stand for the whole place because load() refuses a file that gives it
    // without both coordinates.
    return !defaultCountryCode.isEmpty();
}

// The list is written out by hand, so a setting added to load() stays out until it is named here.
// Left out now are the three secrets, the functions port, the SMS gateway's URL and the default
// place.
QMap<QString, QString> DeploymentSettings::publicValues() const {
    QMap<QString, QString> values{
        {QStringLiteral("project/appId"), appId},
        {QStringLiteral("project/messagingSenderId"), messagingSenderId},
        {QStringLiteral("project/projectId"), projectId},
        {QStringLiteral("project/authDomain"), authDomain},
        {QStringLiteral("project/storageBucket"), storageBucket},
        {QStringLiteral("project/measurementId"), measurementId},
        {QStringLiteral("web/site"), webSite},
        {QStringLiteral("google/clientId"), googleClientId},
        {QStringLiteral("google/authorizationEndpoint"), googleAuthorizationEndpoint},
        {QStringLiteral("google/tokenEndpoint"), googleTokenEndpoint},
        {QStringLiteral("google/userInfoEndpoint"), googleUserInfoEndpoint},
        {QStringLiteral("services/ipGeolocation"), ipGeolocationUrl},
        {QStringLiteral("services/nominatim"), nominatimUrl},
        {QStringLiteral("services/reverseGeocoder"), reverseGeocoderUrl},
        {QStringLiteral("services/routing"), routingUrl},
        {QStringLiteral("services/mapTiles"), mapTilesTemplate},
        {QStringLiteral("services/mapAttribution"), mapAttribution},
        {QStringLiteral("analytics/collectUrl"), analyticsCollectUrl},
        {QStringLiteral("feedback/apiBase"), feedbackApiBase},
        {QStringLiteral("feedback/repository"), feedbackRepository},
        {QStringLiteral("support/whatsapp"), supportWhatsapp},
        {QStringLiteral("http/connectTimeoutMs"), QString::number(httpConnectTimeoutMs)},
        {QStringLiteral("http/transferTimeoutMs"), QString::number(httpTransferTimeoutMs)},
    };
    // Adds each remote setting under its name in the file, so version becomes remote/version. No
    // fixed key above starts with remote/, so none is overwritten.
    for (auto it = remoteSettings.constBegin(); it != remoteSettings.constEnd(); ++it)
        values.insert(QStringLiteral("remote/") + it.key(), it.value());
    return values;
}

}  // namespace backend
