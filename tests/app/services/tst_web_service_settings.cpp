/*
 * Follows deployment values from an ini file, or from a map given directly, through an installed
 * back-end core to the static settings that the app's services read. A fake core stands in for the
 * real plugin and does nothing but publish its values. The tests cover configured values, the
 * defaults used when there is no core or no value, and the time limits as a real call to a server
 * that does not answer meets them. The installed core is shared by the whole process, so it is
 * removed after each test.
 */
#include <QtTest>

#include "backend/deployment_settings.h"
#include "engine/plugins/backend_core_plugin.h"
#include "interceptors/web_service_settings.h"
#include "services/app_services.h"
#include "services/web/web_service_client.h"
#include "services/web/web_service_error.h"
#include "tests/support/await_task.h"
#include "tests/support/stalled_server.h"
#include "utils/platform_plugins.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using backend::DeploymentSettings;

namespace {

// A started back-end core that publishes the given deployment settings.
class DeploymentCore : public engine::BackendCorePlugin {
public:
    explicit DeploymentCore(QMap<QString, QString> values) : values_(std::move(values)) {}

    // Nothing has to be started: the core counts as initialized from the moment it is built, so
    // tests can install it and read settings at once.
    QCoro::Task<> initializeApp(engine::BackendOptions) override { co_return; }
    bool isInitialized() const override { return true; }
    QString functionsBaseUrl() const override { return u"http://127.0.0.1:1"_s; }
    QMap<QString, QString> deploymentSettings() const override { return values_; }

private:
    QMap<QString, QString> values_;
};

// Sets the back-end core alone and leaves the other plugins of the set at their defaults. The set
// holds a plain pointer, so the caller keeps ownership of the core.
void install(engine::BackendCorePlugin* core) {
    PlatformPlugins::Set plugins;
    plugins.backendCore = core;
    PlatformPlugins::install(plugins);
}

}  // namespace

// The addresses a deployment's file names reach the services through the
// back-end core under the keys the app reads.
class WebServiceSettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // Without this a core from one test would still be installed in the next, and the defaults
    // test has to begin with none.
    void cleanup() { PlatformPlugins::install({}); }

    void deploymentFileReachesTheServices() {
        const QString file = dir_.filePath("deployment.ini");
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The addresses differ from the defaults, so a key that got lost on the way would show as
        // a default value. The nominatim address ends in a slash and the routing one does not,
        // which the joined addresses below make use of.
        ini.write(
            "[project]\n"
            "measurementId=G-7QX2M4K9PZ\n"
            "[web]\n"
            "site=https://extincteurs.example.dz\n"
            "[services]\n"
            "ipGeolocation=http://ip.example.dz/api\n"
            "nominatim=http://geo.example.dz/nominatim/\n"
            "reverseGeocoder=http://fallback.example.dz\n"
            "routing=http://routes.example.dz/ors\n"
            "mapTiles=http://tiles.example.dz/osm/{z}/{x}/{y}.png\n"
            "mapAttribution=© Cartes DZ\n"
            "[analytics]\n"
            "collectUrl=http://stats.example.dz/mp/collect\n"
            "[http]\n"
            "connectTimeoutMs=2500\n"
            "transferTimeoutMs=45000\n");
        // Closing writes out what is still buffered, so the load below reads the whole file.
        ini.close();
        DeploymentCore core(DeploymentSettings::load(file).publicValues());
        install(&core);

        QCOMPARE(WebServiceSettings::measurementId(), u"G-7QX2M4K9PZ"_s);
        QCOMPARE(WebServiceSettings::webSite(), u"https://extincteurs.example.dz"_s);
        QCOMPARE(WebServiceSettings::analyticsCollect(), QUrl(u"http://stats.example.dz/mp/collect"_s));
        QCOMPARE(WebServiceSettings::reverseGeocoder(), QUrl(u"http://fallback.example.dz"_s));
        QCOMPARE(WebServiceSettings::mapTiles(), u"http://tiles.example.dz/osm/{z}/{x}/{y}.png"_s);
        QCOMPARE(WebServiceSettings::mapAttribution(), u"© Cartes DZ"_s);
        // The services whose policies ask for it learn who calls, and where to reach us.
        QVERIFY(WebServiceSettings::userAgent().endsWith("; +https://extincteurs.example.dz)"));
        QCOMPARE(WebServiceSettings::httpTimeLimits().connect, 2500ms);
        QCOMPARE(WebServiceSettings::httpTimeLimits().transfer, 45000ms);
        // The services' paths go below the configured ones.
        QCOMPARE(WebServiceClient(WebServiceSettings::ipGeolocation()).url(u"country"_s),
                 QUrl(u"http://ip.example.dz/api/country"_s));
        // Base and path both bring a slash here, and one is kept. In the ipGeolocation check above
        // neither has one, and it is put in: "api" and "country" become "api/country".
        QCOMPARE(WebServiceClient(WebServiceSettings::nominatim()).url(u"/reverse"_s),
                 QUrl(u"http://geo.example.dz/nominatim/reverse"_s));
        QCOMPARE(WebServiceClient(WebServiceSettings::routing()).url(u"/v2/directions/driving-car/geojson"_s),
                 QUrl(u"http://routes.example.dz/ors/v2/directions/driving-car/geojson"_s));
    }

    // Before the back end has started (or without one) the app uses the same
    // public services a deployment does by default.
    void withoutTheBackEndTheDeploymentDefaultsApply() {
        // Built without a file, this holds the built-in defaults that the settings must match.
        const DeploymentSettings defaults;
        QCOMPARE(WebServiceSettings::ipGeolocation(), QUrl(defaults.ipGeolocationUrl));
        QCOMPARE(WebServiceSettings::nominatim(), QUrl(defaults.nominatimUrl));
        QCOMPARE(WebServiceSettings::reverseGeocoder(), QUrl(defaults.reverseGeocoderUrl));
        QCOMPARE(WebServiceSettings::routing(), QUrl(defaults.routingUrl));
        QCOMPARE(WebServiceSettings::mapTiles(), defaults.mapTilesTemplate);
        // Compared with the literal address too, because the line above would still pass if the
        // default itself changed.
        QCOMPARE(WebServiceSettings::mapTiles(), u"https://tile.openstreetmap.org/{z}/{x}/{y}.png"_s);
        QCOMPARE(WebServiceSettings::mapAttribution(), defaults.mapAttribution);
        QCOMPARE(WebServiceSettings::analyticsCollect(), QUrl(defaults.analyticsCollectUrl));
        QCOMPARE(WebServiceSettings::webSite(), defaults.webSite);
        // No measurement ID is set by default, so the value is empty.
        QCOMPARE(WebServiceSettings::measurementId(), QString());
        QCOMPARE(WebServiceSettings::httpTimeLimits().connect,
                 std::chrono::milliseconds(defaults.httpConnectTimeoutMs));
        QCOMPARE(WebServiceSettings::httpTimeLimits().transfer,
                 std::chrono::milliseconds(defaults.httpTransferTimeoutMs));

        // This core publishes an empty map, so the lookup finds no value and falls back to the
        // default just as it does without a core.
        DeploymentCore notStarted({});
        install(&notStarted);
        QCOMPARE(WebServiceSettings::nominatim(), QUrl(defaults.nominatimUrl));
    }

    // The outside services' calls are held to the deployment's limits as well;
    // their failure names the host alone, as their other failures do.
    void webServiceCallsEndAtTheDeploymentsTimeLimit() {
        const testing::StalledServer stalled;
        // The two limits are far apart so that the message tells which one ended the call: 300 ms
        // reads as 0.3 s, where the connect limit would read as 2 s.
        DeploymentCore core(
            {{u"http/connectTimeoutMs"_s, u"2000"_s}, {u"http/transferTimeoutMs"_s, u"300"_s}});
        install(&core);
        const AppServices services;
        try {
            const WebServiceClient client{QUrl(stalled.baseUrl())};
            // The test's own wait of 3 s is longer than the 0.3 s limit, so the client's limit is
            // what ends the call. The query carries a key that must not turn up in the error text.
            testing::awaitTask(client.get(u"country"_s, {{u"key"_s, u"s3cret"_s}}), 3s);
            QFAIL("the call succeeded");
        } catch (const WebServiceError& error) {
            // The whole text is compared, so a port, a path or the query in it would fail the
            // test.
            QCOMPARE(QString::fromUtf8(error.what()), u"No answer from 127.0.0.1 within 0.3 s"_s);
            // No HTTP answer arrived, so there is no status to pass on and it stays 0.
            QCOMPARE(error.status(), 0);
        }
        // One connection shows that the call did reach the server and was not tried again after
        // the limit.
        QCOMPARE(stalled.connections(), 1);
    }
};

QTEST_MAIN(WebServiceSettingsTest)
#include "tst_web_service_settings.moc"
