/*
 * Drives the remote settings service against a fake HTTP back end and checks which values it
 * holds, when it fetches again and where its errors go. Most cases build a RemoteConfigServiceWin
 * over functions_ with a clock the test sets by hand; the start-up cases go through the static
 * RemoteService and the app-wide services instead. A failure in a fetch that nobody awaits ends up
 * in uncaught_, through the error handler that init() installs. A read can itself start a fetch,
 * so the number and order of getString calls is part of what a test sets up.
 */
#include <QtTest>
#include <chrono>
#include <memory>

#include "engine/date_time.h"
#include "engine/error_guard.h"
#include "interceptors/cloud_functions_middleware.h"
#include "interceptors/web_service_settings.h"
#include "services/remote_config_service_win.h"
#include "services/remote_service.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_cloud_functions.h"
#include "tests/support/stalled_server.h"

using engine::DateTime;
using testing::FakeCloudFunctions;
using namespace std::chrono_literals;

namespace {

const QString kPath = QStringLiteral("/fetch_remote_config");

// A set in the form the function answers: each key's text under "defaultValue" and "value".
FakeCloudFunctions::Answer remoteSet(const QMap<QString, QString>& texts) {
    // The text "2.0.0+20" for the key version becomes {"version": {"defaultValue": {"value":
    // "2.0.0+20"}}}.
    QJsonObject body;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        body.insert(it.key(), QJsonObject{{"defaultValue", QJsonObject{{"value", it.value()}}}});
    return FakeCloudFunctions::Answer::json(body);
}

// The clock counts in microseconds, which the interval table needs to step just past its limit.
const DateTime kStart = DateTime::fromMicrosecondsSinceEpoch(1'760'000'000'000'000);

}  // namespace

class RemoteServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeCloudFunctions> fake_;
    std::unique_ptr<testing::AppServicesFixture> services_;
    std::unique_ptr<CloudFunctionsMiddleware> functions_;
    // The time the service sees. A test ages the held values by assigning it, with no real
    // waiting.
    DateTime now_ = kStart;
    // Descriptions of the errors that reached the uncaught-error handler during the current test.
    QStringList uncaught_;

    // The clock reads now_ through this object at the moment of each call. The services made here
    // are locals of a test, so they are gone before cleanup() drops functions_.
    std::unique_ptr<RemoteConfigServiceWin> makeService(std::chrono::microseconds interval = 4h) {
        return std::make_unique<RemoteConfigServiceWin>(RemoteConfigSettings{interval}, *functions_,
                                                        [this] { return now_; });
    }

private slots:
    void init() {
        // The fake comes first because the two objects after it are built on its address.
        fake_ = std::make_unique<FakeCloudFunctions>();
        services_ =
            std::make_unique<testing::AppServicesFixture>(fake_->baseUrl(), testing::Interceptors::None);
        functions_ = std::make_unique<CloudFunctionsMiddleware>(fake_->baseUrl());
        now_ = kStart;
        uncaught_.clear();
        engine::setUncaughtErrorHandler([this](const std::exception_ptr& error, const QString&) {
            uncaught_ << engine::describeError(error);
        });
    }
    void cleanup() {
        // Clears the time limits some tests set, so that they do not carry over into the next one.
        WebServiceSettings::setValues(std::nullopt);
        // The handler writes into uncaught_, so it is taken away before the teardown, which then
        // adds no entries. The objects go in the reverse of the order they were made in.
        engine::setUncaughtErrorHandler({});
        functions_.reset();
        services_.reset();
        fake_.reset();
    }

    void readsEachFormOfEntry() {
        auto service = makeService();
        // One answer carries four shapes. Nested text and flat text are both read; an entry
        // without a value and a number both read as empty, so 5 does not turn into "5". The clock
        // stands still, so these reads find fresh values and start no fetch.
        fake_->script(kPath,
                      FakeCloudFunctions::Answer::json(
                          {{"version", QJsonObject{{"defaultValue", QJsonObject{{"value", "2.0.0+20"}}}}},
                           {"no_value", QJsonObject{{"defaultValue", QJsonObject{}}}},
                           {"number", QJsonObject{{"defaultValue", QJsonObject{{"value", 5}}}}},
                           {"flat", "text"}}));
        testing::awaitTask(service->fetch());
        QCOMPARE(service->getString("version"), "2.0.0+20");
        QCOMPARE(service->getString("flat"), "text");
        QCOMPARE(service->getString("no_value"), "");
        QCOMPARE(service->getString("number"), "");
        QCOMPARE(service->getString("missing"), "");
    }

    void anEmptySetKeepsTheValuesAndTheirAge() {
        auto service = makeService();
        service->setDefaults({{"version", "1.0.0+10"}});
        fake_->script(kPath, remoteSet({{"version", "2.0.0+20"}, {"sms_sender_url", "https://sms.example"}}));
        testing::awaitTask(service->fetch());
        QCOMPARE(service->lastFetch(), std::optional(kStart));

        // Moving the clock makes a wrongly updated age visible: it would read five hours after
        // kStart.
        now_ = kStart.add(5h);
        fake_->script(kPath, FakeCloudFunctions::Answer::json({}));
        QCOMPARE(testing::awaitTask(service->fetch()), QVariantMap());
        QCOMPARE(service->lastFetch(), std::optional(kStart));
        // A QVariantMap keeps its keys sorted, which is why sms_sender_url comes first.
        QCOMPARE(service->values().keys(), QStringList({"sms_sender_url", "version"}));
        now_ = kStart;  // a fresh read, so it starts no fetch of its own
        QCOMPARE(service->getString("version"), "2.0.0+20");
    }

    void aFetchedSetReplacesEveryValue() {
        auto service = makeService();
        service->setDefaults({{"version", "1.0.0+10"}, {"sms_sender_url", "http://127.0.0.1:1"}});
        fake_->script(kPath, remoteSet({{"version", "3.1.0+31"}}));
        // The returned map holds what the server sent and nothing from the defaults.
        const QVariantMap fetched = testing::awaitTask(service->fetch());
        QCOMPARE(fetched.keys(), QStringList({"version"}));
        QCOMPARE(service->getString("version"), "3.1.0+31");
        // The defaults are not kept underneath.
        QCOMPARE(service->getString("sms_sender_url"), "");

        // The clock has not moved, yet this asks the server again: fetch() disregards the age,
        // unlike checkAndFetch().
        fake_->script(kPath, remoteSet({{"version", "3.1.0+31"}, {"sms_sender_url", "https://sms.example"}}));
        testing::awaitTask(service->fetch());
        QCOMPARE(service->getString("sms_sender_url"), "https://sms.example");
    }

    // The limit itself still counts as fresh. Four hours are 14,400,000,000 microseconds, at which
    // no fetch happens; at 14,400,000,001 one does.
    void fetchesAgainOnlyAfterTheInterval_data() {
        QTest::addColumn<qint64>("ageMicroseconds");
        QTest::addColumn<bool>("fetches");
        const qint64 fourHours = std::chrono::microseconds(4h).count();
        QTest::newRow("just fetched") << qint64(0) << false;
        QTest::newRow("exactly 4 hours") << fourHours << false;
        QTest::newRow("4 hours and 1 microsecond") << fourHours + 1 << true;
        QTest::newRow("a day") << fourHours * 6 << true;
    }
    void fetchesAgainOnlyAfterTheInterval() {
        QFETCH(qint64, ageMicroseconds);
        QFETCH(bool, fetches);
        auto service = makeService();
        // Nothing fetched yet: always a fetch.
        fake_->script(kPath, remoteSet({{"version", "2.0.0+20"}}));
        // With no earlier fetch there is no age to compare, so this one goes out and sets the
        // starting point at kStart.
        testing::awaitTask(service->checkAndFetch());
        QCOMPARE(fake_->requestCount(kPath), 1);

        now_ = kStart.add(std::chrono::microseconds(ageMicroseconds));
        // Scripted in every row, so that a fetch that should not happen would show up in both the
        // count and the value.
        fake_->script(kPath, remoteSet({{"version", "2.1.0+21"}}));
        testing::awaitTask(service->checkAndFetch());
        QCOMPARE(fake_->requestCount(kPath), fetches ? 2 : 1);
        QCOMPARE(service->getString("version"), fetches ? "2.1.0+21" : "2.0.0+20");
    }

    void aStaleReadAnswersAtOnceAndFetchesBehind() {
        auto service = makeService();
        service->setDefaults({{"version", "1.0.0+10"}});
        fake_->script(kPath, remoteSet({{"version", "2.0.0+20"}}));
        // Held value now; the fetch it started lands afterwards.
        QCOMPARE(service->getString("version"), "1.0.0+10");
        // The wait runs the event loop, which lets the background fetch finish.
        QTRY_COMPARE(service->lastFetch(), std::optional(kStart));
        QCOMPARE(service->getString("version"), "2.0.0+20");
        // The second read found values of age zero, so it added no request.
        QCOMPARE(fake_->requestCount(kPath), 1);
    }

    void aFailedBackgroundFetchReachesTheGuardAndValuesStay() {
        auto service = makeService();
        service->setDefaults({{"version", "1.0.0+10"}});
        fake_->script(kPath, FakeCloudFunctions::Answer::withStatus(500));
        QCOMPARE(service->getString("version"), "1.0.0+10");
        // Nobody awaits a fetch started by a read, so its error can only surface through the
        // handler.
        QTRY_COMPARE(uncaught_.size(), 1);
        QVERIFY2(uncaught_.first().contains("500"), qPrintable(uncaught_.first()));
        // A failed fetch leaves no fetch time, so this read counts as stale again and starts
        // another attempt.
        QCOMPARE(service->getString("version"), "1.0.0+10");
        QVERIFY(!service->lastFetch());
        QTRY_COMPARE(uncaught_.size(), 2);  // that read tried again, and failed again (nothing scripted)
    }

    void theTimerFetchesWhateverTheAge() {
        const auto production = makeService();
        QVERIFY(production->isRefreshing());
        // 72,000,000 ms are 20 hours, five times the default interval of four.
        QCOMPARE(production->refreshInterval(), std::chrono::milliseconds(72'000'000));

        // Five intervals of 20 ms: the timer fetches every 100 ms, with no read and a clock that never moves.
        auto service = makeService(20ms);
        fake_->script(kPath, remoteSet({{"version", "2.2.0+22"}}));
        QTRY_COMPARE(service->lastFetch(), std::optional(kStart));
        // Looks into values() because getString could start a fetch itself and hide a timer that
        // does nothing. It also shows that a fetched entry is held in its nested form.
        QCOMPARE(service->values().value("version").toMap().value("defaultValue").toMap().value("value"),
                 QVariant("2.2.0+22"));
    }

    void theServiceStartsOnItsDefaults() {
        fake_->script(kPath, FakeCloudFunctions::Answer::withStatus(503));
        // Never fails: the error is printed and the defaults stay.
        QCOMPARE(testing::awaitTask(RemoteService::init()), QVariantMap());
        QCOMPARE(RemoteService::version(), "1.0.0+10");
        // The embedded back end's messaging service answers on the functions address.
        QCOMPARE(RemoteService::smsSenderUrl(), fake_->baseUrl());
        QCOMPARE(RemoteService::getString("sms_price"),
                 R"({"whatsapp":10,"mobilis":5,"ooredoo":10,"djezzy":10,"phonecall":15})");
        // Each of those reads tried a fetch of its own in the background, and failed.
        QTRY_COMPARE(uncaught_.size(), 3);
        // One request from init() and one from each of the three reads.
        QCOMPARE(fake_->requestCount(kPath), 4);

        fake_->script(kPath, remoteSet({{"version", "4.0.0+40"}}));
        QCOMPARE(testing::awaitTask(RemoteService::fetchAndActivate()).keys(), QStringList({"version"}));
        QCOMPARE(RemoteService::version(), "4.0.0+40");
        // The address came from the defaults, and the fetched set, which has only a version,
        // replaced them.
        QCOMPARE(RemoteService::smsSenderUrl(), "");
    }

    // A fetch still under way when its service ends fails unheard.
    void aFetchOutlivingItsServiceFailsQuietly() {
        const testing::StalledServer stalled;
        // Set before the call goes out, so that the 200 ms limit applies to it.
        WebServiceSettings::setValues(
            QMap<QString, QString>{{"http/connectTimeoutMs", "2000"}, {"http/transferTimeoutMs", "200"}});
        // Has to be replaced before makeService(), which hands over whatever functions_ points to
        // at that moment.
        functions_ = std::make_unique<CloudFunctionsMiddleware>(stalled.baseUrl());
        auto service = makeService();
        service->getString("version");
        // Waits until the call has reached the server, so that the service is dropped in the
        // middle of the fetch and not before it.
        QTRY_COMPARE(stalled.connections(), 1);
        service.reset();
        // A call started after it fails after it, by the same limit.
        const HttpsCallable later = functions_->httpsCallable("fetch_remote_config", false, HttpMethod::get);
        // Works as a clock: this call began later under the same 200 ms limit, so once it has
        // failed the orphaned fetch has run out too. The 3 s only bound the wait should the limit
        // not work.
        QVERIFY_THROWS_EXCEPTION(std::exception, testing::awaitTask(later(), 3s));
        QCoreApplication::processEvents();
        QCOMPARE(uncaught_, QStringList());
    }

    // Start-up waits for this fetch: a server that takes the call and never
    // answers holds it only as long as the deployment's time limit.
    void theServiceStartsOnItsDefaultsWhenTheServerNeverAnswers() {
        const testing::StalledServer stalled;
        // RemoteService goes through the app-wide instance, not through functions_, so that one is
        // turned to the stalled server.
        CloudFunctionsMiddleware::instance().setBaseUrl(stalled.baseUrl());
        WebServiceSettings::setValues(
            QMap<QString, QString>{{"http/connectTimeoutMs", "2000"}, {"http/transferTimeoutMs", "300"}});
        // The limit of 300 ms shows up as "0.3 s". The text is escaped because the dots in the
        // address would otherwise match any character.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QRegularExpression::escape(
                                             "Remote settings not fetched: No answer from " +
                                             stalled.baseUrl() + "/fetch_remote_config within 0.3 s")));

        QCOMPARE(testing::awaitTask(RemoteService::init(), 3s), QVariantMap());
        QCOMPARE(stalled.connections(), 1);
        // Read without a fetch of its own, which would wait on the stalled server again.
        QCOMPARE(services_->services.remoteConfig().values().value("version"), QVariant("1.0.0+10"));
    }
};

QTEST_GUILESS_MAIN(RemoteServiceTest)
#include "tst_remote_service.moc"
