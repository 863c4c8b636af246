/*
 * Sends route requests to a fake web server on this machine and checks both what arrives there and
 * what the caller gets back. init() prepares a good answer, points the routing address at the
 * server and puts the key into the environment; single tests then replace the answer or the
 * address. A call that cannot give a route has to end in std::nullopt and not in an exception. The
 * server's request count tells a call that was never sent from one that failed.
 */
#include <QtTest>

#include "interceptors/web_service_settings.h"
#include "services/geo/directions_service.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_web_server.h"
#include "tests/support/language_switch.h"

using namespace Qt::Literals::StringLiterals;
using testing::FakeAnswer;
using testing::FakeWebServer;

namespace {

const QString kRoutePath = u"/v2/directions/driving-car/geojson"_s;
// init() hands this over through the environment. It has to arrive unchanged in the authorization
// header.
const QByteArray kRoutingKey = "5b3ce3597851110001cf6248a1b2c3d4e5f60718293a4b5c6d7e8f90";

// A small answer with one feature. The tests look at its type and the number of features, not at
// the distance or duration.
QVariantMap featureCollection() {
    return {{"type", "FeatureCollection"},
            {"features", QVariantList{QVariantMap{
                             {"type", "Feature"},
                             {"properties", QVariantMap{{"summary", QVariantMap{{"distance", 14231.5},
                                                                                {"duration", 1210.4}}}}}}}}};
}

}  // namespace

class DirectionsServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::LanguageSwitch> language_;
    std::unique_ptr<FakeWebServer> routing_;
    std::unique_ptr<testing::AppServicesFixture> services_;

private slots:
    void init() {
        services_ = std::make_unique<testing::AppServicesFixture>(QString(), testing::Interceptors::None);
        language_ = std::make_unique<testing::LanguageSwitch>();
        routing_ = std::make_unique<FakeWebServer>();
        routing_->setAnswer(kRoutePath, FakeAnswer::json(featureCollection()));
        WebServiceSettings::setValues(
            QMap<QString, QString>{{"services/routing", routing_->url().toString()}});
        qputenv("TAVOK_ROUTING_API_KEY", kRoutingKey);
    }

    // Takes things down in the reverse order of init(). The address override goes before the
    // server, so the settings never name a server that is already gone.
    void cleanup() {
        qunsetenv("TAVOK_ROUTING_API_KEY");
        WebServiceSettings::setValues(std::nullopt);
        routing_.reset();
        language_.reset();
        services_.reset();
    }

    void fewerThanTwoPointsAskNothing_data() {
        QTest::addColumn<QList<LatLng>>("points");
        QTest::newRow("none") << QList<LatLng>{};
        QTest::newRow("the store alone") << QList<LatLng>{{36.70, 3.20}};
    }

    void fewerThanTwoPointsAskNothing() {
        QFETCH(QList<LatLng>, points);
        QCOMPARE(testing::awaitTask(DirectionsService::getDirections(points)), std::nullopt);
        // Without this count the test would also pass if a request had been sent and had failed.
        QCOMPARE(routing_->requestCount(), 0);
    }

    void routeRequestCarriesThePointsLongitudeFirst_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("french") << u"fr"_s;
        QTest::newRow("arabic") << u"ar"_s;
    }

    void routeRequestCarriesThePointsLongitudeFirst() {
        QFETCH(QString, language);
        language_->use(language);

        const auto route = testing::awaitTask(
            DirectionsService::getDirections({{36.75, 3.06}, {36.70, 3.20}, {36.68, 3.25}}));

        QVERIFY(route.has_value());
        QCOMPARE(route->value("type"), u"FeatureCollection"_s);
        QCOMPARE(route->value("features").toList().size(), 1);

        // The list is held in a variable because request below refers to an element of it.
        const auto requests = routing_->requests();
        QCOMPARE(requests.size(), 1);
        const auto& request = requests.first();
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.path, kRoutePath);
        QCOMPARE(request.headers.value("authorization"), kRoutingKey);
        // Only the start is compared, as a charset may follow the type.
        QVERIFY(request.headers.value("content-type").startsWith("application/json"));
        const QVariantMap body = request.jsonBody().toMap();
        // The caller gives latitude first and the service expects longitude first: {36.75, 3.06}
        // becomes [3.06, 36.75]. The order of the points themselves stays, so the middle one
        // remains a stop on the way.
        const QVariantList expected{QVariantList{3.06, 36.75}, QVariantList{3.2, 36.7},
                                    QVariantList{3.25, 36.68}};
        QCOMPARE(body.value("coordinates").toList(), expected);
        QCOMPARE(body.value("language"), language);
    }

    // Two rows fail by status. The other three answer 200 with a body that is no JSON object, so a
    // good status alone must not count as a route.
    void failuresGiveNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("wrong key") << 401
                                   << QByteArray("{\"error\":\"Access to this API has been disallowed\"}");
        QTest::newRow("server error") << 500 << QByteArray("{}");
        QTest::newRow("empty answer") << 200 << QByteArray();
        QTest::newRow("not an object") << 200 << QByteArray("[1, 2]");
        QTest::newRow("not json") << 200 << QByteArray("<html>gateway</html>");
    }

    void failuresGiveNothing() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        routing_->setAnswer(kRoutePath, FakeAnswer::text(body, status));

        const auto route =
            testing::awaitTask(DirectionsService::getDirections({{36.75, 3.06}, {36.70, 3.20}}));

        QCOMPARE(route, std::nullopt);
        // Exactly one request: the service was really asked, and a failure is not tried again.
        QCOMPARE(routing_->requestCount(), 1);
    }

    void unreachableServiceGivesNothing() {
        // This replaces the address from init(), and cleanup() removes it again. The fake server
        // is not involved, so its count would say nothing here.
        WebServiceSettings::setValues(
            QMap<QString, QString>{{"services/routing", FakeWebServer::unreachableUrl().toString()}});
        QCOMPARE(testing::awaitTask(DirectionsService::getDirections({{36.75, 3.06}, {36.70, 3.20}})),
                 std::nullopt);
    }

    // The key goes in the header only: never into the debug output.
    void keyIsNeverPrinted() {
        // A refused key makes the call fail, which is when something gets printed.
        routing_->setAnswer(kRoutePath, FakeAnswer::text("denied", 401));
        // A message handler is a plain function pointer, so the lambda cannot capture anything. A
        // static list is the way for it to hand the lines out.
        static QStringList printed;
        printed.clear();
        const auto previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { printed << message; });
        testing::awaitTask(DirectionsService::getDirections({{36.75, 3.06}, {36.70, 3.20}}));
        // The old handler comes back before the checks, because a failing QVERIFY leaves the
        // method at once and would keep this one installed.
        qInstallMessageHandler(previous);

        // With nothing printed the loop below would pass without having checked a line.
        QVERIFY(!printed.isEmpty());
        for (const QString& line : printed)
            QVERIFY2(!line.contains(QString::fromLatin1(kRoutingKey)), qPrintable(line));
    }
};

QTEST_MAIN(DirectionsServiceTest)
#include "tst_directions_service.moc"
