/*
 * Plays launches of the program against a fake web server that records its requests, and checks
 * when the analytics service sends an event, what the event holds, and when the service stays off.
 * init() gives a test fresh settings, server and services; startRun() then replaces the services
 * and awaits the launch report, so two runs on one settings file stand for two launches on one
 * machine. The last two tests use no request: they compare the crash reporting variants by the
 * lines a message handler collects in printed().
 */
#include <QtTest>

#include "engine/local_settings.h"
#include "interceptors/web_service_settings.h"
#include "services/analytics/analytic_service.h"
#include "services/analytics/crahslytics_service.h"
#include "services/analytics/crahslytics_service_io.h"
#include "services/analytics/crahslytics_service_web.h"
#include "services/analytics/measurement_protocol_client.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_web_server.h"

using namespace Qt::Literals::StringLiterals;
using testing::FakeAnswer;
using testing::FakeWebServer;

namespace {

const QString kCollectPath = u"/mp/collect"_s;
const QString kMeasurementId = u"G-7QX2M4K9PZ"_s;
// Kept as bytes, the form qputenv() takes; checks on the query and on printed lines turn it into a
// QString first.
const QByteArray kApiSecret = "Xq6zA3wWa3Qa1Nu4Fz5Jy6";

// What the debug output received while the messages were caught.
QStringList& printed() {
    // A message handler is a plain function and can capture nothing, so the lines go to this one
    // shared list. A test clears it before it starts catching.
    static QStringList lines;
    return lines;
}

void catchMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
    printed() << message;
}

}  // namespace

class AnalyticServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<FakeWebServer> collect_;
    std::unique_ptr<testing::AppServicesFixture> services_;

    void configure(const QString& measurementId, const QUrl& collectUrl) {
        WebServiceSettings::setValues(QMap<QString, QString>{
            {"project/measurementId", measurementId}, {"analytics/collectUrl", collectUrl.toString()}});
    }

    // A run of the program, with services of its own, on the settings file of the given folder.
    void startRun(const QString& settingsFile) {
        // make_unique() builds the new object before the assignment destroys the old one. Without
        // this reset two contexts would overlap for a moment, and a second AppServices throws
        // std::logic_error.
        services_.reset();
        services_ = std::make_unique<testing::AppServicesFixture>(QString(), testing::Interceptors::None);
        // init() works with the stored userId, so the run's settings file must be installed before
        // that call.
        engine::LocalSettings::setInstance(std::make_shared<engine::IniSettings>(settingsFile));
        testing::awaitTask(AnalyticService::init());
    }

    // An event list of any size but one gives an empty map, so the caller's comparison of the name
    // fails instead of passing on the first of several events.
    QVariantMap onlyEvent(const testing::RecordedRequest& request) {
        const QVariantList events = request.jsonBody().toMap().value("events").toList();
        if (events.size() != 1) return {};
        return events.first().toMap();
    }

private slots:
    void init() {
        // The crash reporting tests run on this context; the tests that call startRun() replace
        // it.
        services_ = std::make_unique<testing::AppServicesFixture>(QString(), testing::Interceptors::None);
        dir_ = std::make_unique<QTemporaryDir>();
        collect_ = std::make_unique<FakeWebServer>();
        collect_->setAnswer(kCollectPath, FakeAnswer::text({}, 204));
        configure(kMeasurementId, collect_->url(kCollectPath));
        qputenv("TAVOK_ANALYTICS_API_SECRET", kApiSecret);
    }

    void cleanup() {
        // The environment variable and the web settings belong to the process, not to the objects
        // reset below, so they are cleared by hand or would reach the next test.
        qunsetenv("TAVOK_ANALYTICS_API_SECRET");
        WebServiceSettings::setValues(std::nullopt);
        collect_.reset();
        dir_.reset();
        services_.reset();
    }

    void withoutIdOrSecretNothingIsSent_data() {
        QTest::addColumn<QString>("measurementId");
        QTest::addColumn<QByteArray>("apiSecret");
        QTest::newRow("no measurement id") << QString() << kApiSecret;
        QTest::newRow("no api secret") << kMeasurementId << QByteArray();
    }

    void withoutIdOrSecretNothingIsSent() {
        QFETCH(QString, measurementId);
        QFETCH(QByteArray, apiSecret);
        configure(measurementId, collect_->url(kCollectPath));
        // Qt removes the variable on Windows when the value is empty and sets it to an empty text
        // elsewhere; either has to count as no secret.
        qputenv("TAVOK_ANALYTICS_API_SECRET", apiSecret);

        startRun(dir_->filePath("settings.ini"));
        AnalyticService::screenView(u"home"_s);

        QVERIFY(!AnalyticService::isWinClientInitialized());
        QCOMPARE(collect_->requestCount(), 0);
        // No id is made up for a machine that reports nothing.
        QVERIFY(!engine::LocalSettings::instance().value("userId").isValid());
    }

    void launchIsReportedWithTheSameUserIdEveryRun() {
        const QString settingsFile = dir_->filePath("settings.ini");
        startRun(settingsFile);
        QVERIFY(AnalyticService::isWinClientInitialized());
        const QString storedId = engine::LocalSettings::instance().value("userId").toString();
        // fromString() gives a null id for text that is no UUID, so this checks the form of the
        // stored text; the next check asks for a random one.
        QVERIFY2(!QUuid::fromString(storedId).isNull(), qPrintable(storedId));
        QCOMPARE(QUuid::fromString(storedId).version(), QUuid::Random);

        startRun(settingsFile);

        const auto requests = collect_->requests();
        QCOMPARE(requests.size(), 2);
        // storedId was read after the first run. Finding it in both requests shows that the second
        // run took the id from the file.
        for (const auto& request : requests) {
            QCOMPARE(request.method, "POST");
            QCOMPARE(request.queryValue("measurement_id"), kMeasurementId);
            QCOMPARE(request.queryValue("api_secret"), QString::fromLatin1(kApiSecret));
            QCOMPARE(request.jsonBody().toMap().value("client_id").toString(), storedId);
            const QVariantMap event = onlyEvent(request);
            QCOMPARE(event.value("name"), u"app_launch"_s);
            QCOMPARE(event.value("params").toMap().value("platform"), u"windows"_s);
            const QString session = event.value("params").toMap().value("session_id").toString();
            // The ISO format also accepts a time without a zone, so the closing Z is checked
            // separately to require UTC.
            QVERIFY2(QDateTime::fromString(session, Qt::ISODateWithMs).isValid() && session.endsWith(u'Z'),
                     qPrintable(session));
        }

        // Another machine (a fresh settings file) is another user.
        startRun(dir_->filePath("other.ini"));
        QVERIFY(engine::LocalSettings::instance().value("userId").toString() != storedId);
    }

    void screenViewsNameTheScreen() {
        startRun(dir_->filePath("settings.ini"));
        AnalyticService::screenView(u"orders"_s);

        // The screen view is not awaited, hence the wait. Request 1 is the app_launch of
        // startRun(), request 2 the screen view, so last() below is the right one.
        QTRY_COMPARE(collect_->requestCount(), 2);
        const QVariantMap event = onlyEvent(collect_->requests().last());
        QCOMPARE(event.value("name"), u"screen_view_cust"_s);
        QCOMPARE(event.value("params").toMap().value("screen_name"), u"orders"_s);
    }

    void unreachableOrRefusingServiceLeavesItOff_data() {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<int>("status");
        // The status matters in the reachable row alone; 0 just fills the column here.
        QTest::newRow("unreachable") << false << 0;
        QTest::newRow("refused") << true << 403;
    }

    void unreachableOrRefusingServiceLeavesItOff() {
        QFETCH(bool, reachable);
        QFETCH(int, status);
        if (reachable) {
            collect_->setAnswer(kCollectPath, FakeAnswer::text("forbidden", status));
        } else {
            configure(kMeasurementId, FakeWebServer::unreachableUrl());
        }
        printed().clear();
        const auto previous = qInstallMessageHandler(catchMessages);
        startRun(dir_->filePath("settings.ini"));
        // Put back before the first check, since a failing QVERIFY returns at once and would leave
        // the handler installed.
        qInstallMessageHandler(previous);

        QVERIFY(!AnalyticService::isWinClientInitialized());
        // The failure was told on the debug output, without the secret.
        QVERIFY(!printed().isEmpty());
        // The secret travels in the query of the request's address, so a message that quotes the
        // address would show it.
        for (const QString& line : printed())
            QVERIFY2(!line.contains(QString::fromLatin1(kApiSecret)), qPrintable(line));
    }

    void crashReportingIsOffAndSilent() {
        QVERIFY(!CrahslyticsService::allowed());
        QVERIFY(CrahslyticsService::notAllowed());
        CrahslyticsService& service = CrahslyticsService::instance();
        QVERIFY(dynamic_cast<CrahslyticsServiceWeb*>(&service) != nullptr);
        QCOMPARE(&CrahslyticsService::instance(), &service);

        printed().clear();
        const auto previous = qInstallMessageHandler(catchMessages);
        service.init();
        service.onMainError(std::make_exception_ptr(std::runtime_error("disk full")), u"#0 main"_s);
        // Made directly, because instance() hands out the web variant. Its init() must print
        // nothing either.
        CrahslyticsServiceIO reporting;
        reporting.init();
        qInstallMessageHandler(previous);

        QCOMPARE(printed(), QStringList());
        QVERIFY(!reporting.isCollecting());
    }

    void reportingVariantPrintsTheMainError() {
        CrahslyticsServiceIO reporting;
        printed().clear();
        const auto previous = qInstallMessageHandler(catchMessages);
        reporting.onMainError(std::make_exception_ptr(std::runtime_error("disk full")), u"#0 main"_s);
        qInstallMessageHandler(previous);
        // One line with the text of what(); the stack text passed beside it is not printed.
        QCOMPARE(printed(), QStringList{u"-- Main Error --: disk full"_s});
    }
};

QTEST_MAIN(AnalyticServiceTest)
#include "tst_analytic_service.moc"
