#pragma once

#include <QMap>
#include <QString>

namespace backend {

// The one settings file of a deployment: the project's options, service
// addresses, OAuth endpoints, the SMS gateway and the web site. Every key has
// a default that works offline. Secrets are never read from the file: they
// come from the environment (TAVOK_API_KEY, TAVOK_GOOGLE_CLIENT_SECRET,
// TAVOK_SMS_GATEWAY_TOKEN), so nothing secret is committed or written back.
struct DeploymentSettings {
    // Project options handed to the back-end core at start-up.
    QString apiKey;  // secret
    QString appId = QStringLiteral("tavok-desktop");
    QString messagingSenderId;
    QString projectId = QStringLiteral("tavok-local");
    QString authDomain = QStringLiteral("localhost");
    QString storageBucket = QStringLiteral("tavok-local");
    QString measurementId;  // empty: analytics stays off

    // The loopback port of the functions server. Download links carry it and
    // are stored in documents, so a deployment keeps it from run to run
    // (load() gives defaultFunctionsPort); when it is taken, a free port is
    // used for that run. 0: any free port, as servers made in code use.
    static constexpr int defaultFunctionsPort = 47813;
    int functionsPort = 0;

    // The product's web site: continue address of the account mails.
    QString webSite = QStringLiteral("https://tavok.app");

    // Google installed-app sign-in; an empty client id turns it off.
    QString googleClientId;
    QString googleClientSecret;  // secret
    QString googleAuthorizationEndpoint = QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth");
    QString googleTokenEndpoint = QStringLiteral("https://oauth2.googleapis.com/token");
    QString googleUserInfoEndpoint = QStringLiteral("https://openidconnect.googleapis.com/v1/userinfo");

    // SMS gateway of the messaging service; empty: no SMS is sent.
    QString smsGatewayUrl;
    QString smsGatewayToken;  // secret

    // Outside web services the app calls: their addresses only. Their keys are
    // read by the app from its own environment (TAVOK_ROUTING_API_KEY,
    // TAVOK_ANALYTICS_API_SECRET).
    QString ipGeolocationUrl = QStringLiteral("https://ipapi.co/");
    QString nominatimUrl = QStringLiteral("https://nominatim.openstreetmap.org");
    QString reverseGeocoderUrl = QStringLiteral("https://geocode.xyz");
    QString routingUrl = QStringLiteral("https://api.openrouteservice.org");
    // The map's raster tiles ("{z}", "{x}", "{y}" stand for the tile) and the
    // credit their service asks every map to show.
    QString mapTilesTemplate = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    QString mapAttribution = QStringLiteral("© OpenStreetMap contributors");
    QString analyticsCollectUrl = QStringLiteral("https://www.google-analytics.com/mp/collect");

    // Feedback reports: the code-hosting service's programming interface and
    // the repository that receives them, by its web address. Its access token
    // is read by the app from its own environment (TAVOK_FEEDBACK_TOKEN).
    QString feedbackApiBase = QStringLiteral("https://api.github.com");
    QString feedbackRepository = QStringLiteral("https://github.com/tavok-app/tavok-feedback.git");
    // The support's WhatsApp number, international form without "+".
    QString supportWhatsapp = QStringLiteral("213770000000");

    // How long the app's HTTP calls may take, in milliseconds: until the
    // request has gone out, and until the whole answer has arrived.
    int httpConnectTimeoutMs = 10'000;
    int httpTransferTimeoutMs = 30'000;

    // Remote settings served by "fetch_remote_config". An empty SMS sender
    // address means the embedded messaging service's own address.
    QMap<QString, QString> remoteSettings{{QStringLiteral("version"), QStringLiteral("1.0.0+10")},
                                          {QStringLiteral("sms_price"), QStringLiteral("0")},
                                          {QStringLiteral("sms_sender_url"), QString()}};

    // "ip2location": the place answered when it is configured; empty country: none known.
    // A file that names a country must give the point as well.
    QString defaultCountryCode;
    QString defaultCurrency;
    QString defaultCity;
    double defaultLatitude = 0;
    double defaultLongitude = 0;

    // Reads the file (INI) over the defaults, then the secrets from the
    // environment. A missing file gives the defaults; an unreadable one throws
    // std::runtime_error naming it.
    static DeploymentSettings load(const QString& file);
    // TAVOK_DEPLOYMENT_FILE when set, else "deployment.ini" beside the program.
    static QString defaultFile();

    bool hasDefaultPlace() const;

    // The settings the logic may read (no secrets), by their file keys
    // ("section/key"). The SMS gateway stays out: only the back end calls it.
    QMap<QString, QString> publicValues() const;
};

}  // namespace backend
