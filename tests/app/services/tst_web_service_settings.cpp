#include <QtTest>

#include "backend/deployment_settings.h"
#include "engine/plugins/backend_core_plugin.h"
#include "services/web/web_service_client.h"
#include "services/web/web_service_settings.h"
#include "utils/platform_plugins.h"

using namespace Qt::Literals::StringLiterals;
using backend::DeploymentSettings;

namespace {

// A started back-end core that publishes the given deployment settings.
class DeploymentCore : public engine::BackendCorePlugin {
public:
    explicit DeploymentCore(QMap<QString, QString> values) : values_(std::move(values)) {}

    QCoro::Task<> initializeApp(engine::BackendOptions) override { co_return; }
    bool isInitialized() const override { return true; }
    QString functionsBaseUrl() const override { return u"http://127.0.0.1:1"_s; }
    QMap<QString, QString> deploymentSettings() const override { return values_; }

private:
    QMap<QString, QString> values_;
};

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
    void cleanup() { PlatformPlugins::install({}); }

    void deploymentFileReachesTheServices() {
        const QString file = dir_.filePath("deployment.ini");
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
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
            "[analytics]\n"
            "collectUrl=http://stats.example.dz/mp/collect\n");
        ini.close();
        DeploymentCore core(DeploymentSettings::load(file).publicValues());
        install(&core);

        QCOMPARE(WebServiceSettings::measurementId(), u"G-7QX2M4K9PZ"_s);
        QCOMPARE(WebServiceSettings::webSite(), u"https://extincteurs.example.dz"_s);
        QCOMPARE(WebServiceSettings::analyticsCollect(), QUrl(u"http://stats.example.dz/mp/collect"_s));
        QCOMPARE(WebServiceSettings::reverseGeocoder(), QUrl(u"http://fallback.example.dz"_s));
        // The services' paths go below the configured ones.
        QCOMPARE(WebServiceClient(WebServiceSettings::ipGeolocation()).url(u"country"_s),
                 QUrl(u"http://ip.example.dz/api/country"_s));
        QCOMPARE(WebServiceClient(WebServiceSettings::nominatim()).url(u"/reverse"_s),
                 QUrl(u"http://geo.example.dz/nominatim/reverse"_s));
        QCOMPARE(WebServiceClient(WebServiceSettings::routing()).url(u"/v2/directions/driving-car/geojson"_s),
                 QUrl(u"http://routes.example.dz/ors/v2/directions/driving-car/geojson"_s));
    }

    // Before the back end has started (or without one) the app uses the same
    // public services a deployment does by default.
    void withoutTheBackEndTheDeploymentDefaultsApply() {
        const DeploymentSettings defaults;
        QCOMPARE(WebServiceSettings::ipGeolocation(), QUrl(defaults.ipGeolocationUrl));
        QCOMPARE(WebServiceSettings::nominatim(), QUrl(defaults.nominatimUrl));
        QCOMPARE(WebServiceSettings::reverseGeocoder(), QUrl(defaults.reverseGeocoderUrl));
        QCOMPARE(WebServiceSettings::routing(), QUrl(defaults.routingUrl));
        QCOMPARE(WebServiceSettings::analyticsCollect(), QUrl(defaults.analyticsCollectUrl));
        QCOMPARE(WebServiceSettings::webSite(), defaults.webSite);
        QCOMPARE(WebServiceSettings::measurementId(), QString());

        DeploymentCore notStarted({});
        install(&notStarted);
        QCOMPARE(WebServiceSettings::nominatim(), QUrl(defaults.nominatimUrl));
    }
};

QTEST_MAIN(WebServiceSettingsTest)
#include "tst_web_service_settings.moc"
