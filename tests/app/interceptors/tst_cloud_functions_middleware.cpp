/*
 * Drives cloud-function calls end to end: a callable made by httpsCallable() passes through the
 * client and its interceptors, takes a token from the sign-in bridge when authorization is asked
 * for, and reaches a scripted fake that records what arrived. A typical test scripts an answer,
 * makes the call, then checks both the result and the recorded requests. The middleware instance
 * and the plugin and wait held by AuthTokenType are shared across tests, so changes to them are
 * put back. The last test uses the real functions server with an adjustable clock to see a refused
 * token refreshed.
 */
#include <QJsonDocument>
#include <QtTest>
#include <atomic>
#include <memory>

#include "backend/accounts/account_store.h"
#include "backend/functions_server.h"
#include "interceptors/auth_interceptor.h"
#include "interceptors/auth_token_type.h"
#include "interceptors/cloud_functions_middleware.h"
#include "interceptors/http_error.h"
#include "interceptors/must_send_inter_septor.h"
#include "plugins/secure_storage/secure_storage.h"
#include "plugins/sign_in/sign_in_bridge.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_cloud_functions.h"

using testing::FakeCloudFunctions;

namespace {

const QString kEmail = QStringLiteral("karim@example.dz");
const QString kPassword = QStringLiteral("a-Passw0rd-for-tests");

// The message of the call's failure, empty when it succeeded.
QString failureOf(QCoro::Task<CFunRuturnResult> call) {
    try {
        testing::awaitTask(std::move(call));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    // A null string compares equal to an empty one. A failure with an empty message would look
    // like success here, so callers compare with the exact text they expect.
    return {};
}

}  // namespace

// The cloud-function caller on the app's own clients, with the interceptors
// attached as at start-up and the tokens of a real sign-in bridge on a
// temporary accounts folder. The scripted fake plays the functions.
class CloudFunctionsMiddlewareTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Shared with the bridge, and kept here so that a test can read the stored refresh token
    // directly.
    std::shared_ptr<plugins::SecureStorage> secrets_;
    // AuthTokenType gets only a raw pointer to this bridge, so it must be told to let go before
    // the bridge is destroyed.
    std::unique_ptr<plugins::SignInBridge> signIn_;
    std::unique_ptr<FakeCloudFunctions> fake_;
    std::unique_ptr<testing::AppServicesFixture> services_;

    // One instance serves the whole process: an address set on it in a test stays until something
    // sets it again.
    CloudFunctionsMiddleware& functions() { return CloudFunctionsMiddleware::instance(); }
    // Builds the full header value. Ask for it after the call under test, since a 403 can make the
    // client refresh the token while the call runs.
    QString currentToken() { return "Bearer " + testing::awaitTask(signIn_->idToken(false)); }

private slots:
    // Each test has its own accounts folder, sign-in bridge, scripted functions
    // and app services, with an account signed in.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        // A failed check in init() makes Qt Test skip the test function, so no test runs without
        // its folder.
        QVERIFY(dir_->isValid());
        secrets_ =
            std::make_shared<plugins::SecureStorage>("tavok-test", dir_->filePath("secrets.json"), false);
        signIn_ = std::make_unique<plugins::SignInBridge>(dir_->filePath("accounts"), secrets_,
                                                          plugins::SignInBridge::Google{});
        testing::awaitTask(signIn_->restoreSession());
        AuthTokenType::setSignInPlugin(signIn_.get());
        fake_ = std::make_unique<FakeCloudFunctions>();
        // The services are pointed at the fake's address, so the fake has to be listening first.
        services_ = std::make_unique<testing::AppServicesFixture>(fake_->baseUrl());
        // Creating the account also signs it in, which is why tests can call functions with a
        // token straight away.
        testing::awaitTask(signIn_->createAccount(kEmail, kPassword));
    }
    // Takes things down in dependency order: the services go before the fake they talk to, the
    // plugin pointer is cleared before its bridge is deleted, and the folder goes last because the
    // bridge and the storage keep their files in it.
    void cleanup() {
        services_.reset();
        fake_.reset();
        AuthTokenType::setSignInPlugin(nullptr);
        signIn_.reset();
        secrets_.reset();
        dir_.reset();
    }

    void aCallWaitsUntilSomeoneSignsIn() {
        testing::awaitTask(signIn_->signOut());
        fake_->script("/ip2location", FakeCloudFunctions::Answer::json({{"country_code", "DZ"}}));
        // The call starts here and stays suspended. Leaving out the other arguments asks for a
        // call with a token, as the header check below confirms.
        auto call = functions().httpsCallable("ip2location")();
        // Several turns of the event loop give a request that did not wait the chance to leave, so
        // the count of zero means something.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        QCOMPARE(fake_->requestCount("/ip2location"), 0);

        testing::awaitTask(signIn_->signInWithEmail(kEmail, kPassword));
        const CFunRuturnResult result = testing::awaitTask(std::move(call), std::chrono::seconds(30));
        QCOMPARE(result.data.value("country_code").toString(), "DZ");
        const auto received = fake_->requestsTo("/ip2location");
        QCOMPARE(received.size(), 1);
        QVERIFY(received[0].headers.value("authorization") == currentToken());  // no token in the output
    }

    void eachFunctionGoesOutAsCalled_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("auth");
        QTest::addColumn<HttpMethod>("method");
        QTest::addColumn<QVariant>("payload");
        QTest::newRow("fetch_remote_config")
            << "fetch_remote_config" << false << HttpMethod::get << QVariant();
        QTest::newRow("ip2location") << "ip2location" << true << HttpMethod::get << QVariant();
        QTest::newRow("delete_store")
            << "delete_store" << true << HttpMethod::post << QVariant(QVariantMap{{"store_id", "store-1"}});
        QTest::newRow("stockValue") << "stockValue" << true << HttpMethod::post
                                    << QVariant(QVariantMap{{"storeId", "store-1"}});
    }
    void eachFunctionGoesOutAsCalled() {
        QFETCH(QString, name);
        QFETCH(bool, auth);
        QFETCH(HttpMethod, method);
        QFETCH(QVariant, payload);
        const QString path = "/" + name;
        // Counting from here keeps requests made to the same path during set-up out of the result.
        const int before = fake_->requestCount(path);
        fake_->script(path, FakeCloudFunctions::Answer::json({{"ok", true}}));

        const CFunRuturnResult result =
            testing::awaitTask(functions().httpsCallable(name, auth, method)(payload));
        QCOMPARE(result.data, QVariantMap({{"ok", true}}));

        const auto received = fake_->requestsTo(path);
        QCOMPARE(received.size(), before + 1);
        QCOMPARE(received.last().method, QString::fromLatin1(verbOf(method)));
        // Checks both directions: the header must be present when auth is true and absent when it
        // is false.
        QCOMPARE(received.last().headers.contains("authorization"), auth);
        if (auth) QVERIFY(received.last().headers.value("authorization") == currentToken());
        // Parsed values are compared, not bytes, so key order and spacing in the JSON do not
        // matter. Rows with a null payload make no claim about the body.
        if (!payload.isNull()) QCOMPARE(QJsonDocument::fromJson(received.last().body).toVariant(), payload);
    }

    void a403IsRepeatedOnce_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("auth");
        // Serves as both the script and the expected number of requests: {403, 200} means two
        // requests, {500} means one, since only a 403 is repeated.
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("token: 403 then 200") << "stockValue" << true << QList<int>{403, 200} << true;
        QTest::newRow("token: 403 twice") << "stockValue" << true << QList<int>{403, 403} << false;
        QTest::newRow("token: 500") << "stockValue" << true << QList<int>{500} << false;
        QTest::newRow("plain: 403 then 200")
            << "fetch_remote_config" << false << QList<int>{403, 200} << true;
        QTest::newRow("plain: 403 twice") << "fetch_remote_config" << false << QList<int>{403, 403} << false;
    }
    void a403IsRepeatedOnce() {
        QFETCH(QString, name);
        QFETCH(bool, auth);
        QFETCH(QList<int>, statuses);
        QFETCH(bool, succeeds);
        const QString path = "/" + name;
        const int before = fake_->requestCount(path);
        // Each answer carries its place in the script, so {403, 200} gives try 1 with status 403
        // and try 2 with status 200. The checks below can then tell which answer reached the
        // caller.
        for (int i = 0; i < statuses.size(); ++i)
            fake_->script(path, FakeCloudFunctions::Answer::json({{"try", i + 1}}, statuses[i]));

        auto call = functions().httpsCallable(name, auth, HttpMethod::post)(QVariantMap{{"storeId", "s"}});
        if (succeeds) {
            // The caller gets the repeat's answer as if the first try had worked.
            const CFunRuturnResult result = testing::awaitTask(std::move(call));
            QCOMPARE(result.data.value("try").toInt(), 2);
        } else {
            try {
                testing::awaitTask(std::move(call));
                // QFAIL returns from the test function and throws nothing, so the catch below does
                // not swallow it.
                QFAIL("the call succeeded");
            } catch (const HttpError& error) {
                QVERIFY(error.response());
                QCOMPARE(error.response()->statusCode, statuses.last());
                // With two 403s this is 2: the caller sees the failure of the repeat, not that of
                // the first try.
                QCOMPARE(error.response()->data.toMap().value("try").toInt(), statuses.size());
            }
        }
        const auto received = fake_->requestsTo(path);
        QCOMPARE(received.size(), before + statuses.size());
        // After a repeat, the last request must carry the token the bridge holds now, not one it
        // has since replaced.
        if (auth) QVERIFY(received.last().headers.value("authorization") == currentToken());
    }

    // The statuses are all in the 2xx range, which the HTTP client itself accepts. The refusal
    // therefore comes from the caller, which wants exactly 200 and a JSON object.
    void onlyStatus200WithAnObjectIsAResult_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("204") << 204 << QByteArray();
        QTest::newRow("201 with an object") << 201 << QByteArray(R"({"a":1})");
        QTest::newRow("200 with a list") << 200 << QByteArray("[1,2]");
        QTest::newRow("200 with text") << 200 << QByteArray("ok");
        QTest::newRow("200 with nothing") << 200 << QByteArray();
    }
    void onlyStatus200WithAnObjectIsAResult() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Built by hand instead of with json(), so that the body goes out as these exact bytes,
        // including none.
        fake_->script("/fetch_remote_config", FakeCloudFunctions::Answer{status, body, {}});
        QCOMPARE(failureOf(functions().httpsCallable("fetch_remote_config", false)()),
                 "Failed to fetch remote config");
    }

    void callablesFollowTheBaseAddress() {
        // Made while the address is still the fake's, and called only after the change: the
        // address must be looked up at call time, not stored in the callable.
        const auto call = functions().httpsCallable("fetch_remote_config", false);
        FakeCloudFunctions other;
        other.script("/fetch_remote_config", FakeCloudFunctions::Answer::json({{"from", "other"}}));
        functions().setBaseUrl(other.baseUrl());
        const CFunRuturnResult result = testing::awaitTask(call());
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the shared instance on the address of a local server that is gone.
        functions().setBaseUrl(fake_->baseUrl());
        QCOMPARE(result.data.value("from").toString(), "other");
    }

    // The base of the SMS client: a copy on the messaging service's address carries the token too.
    void theTokenClientCarriesTheToken() {
        fake_->script("/sms-send", FakeCloudFunctions::Answer::json({{"sms", 1}}));
        const HttpClient sms = AuthInterceptor::authClient().copyWith(fake_->baseUrl());
        const HttpResponse response =
            testing::awaitTask(sms.fetch(sms.newRequest("/sms-send", HttpMethod::post)));
        QCOMPARE(response.data.toMap().value("sms").toInt(), 1);
        QVERIFY(fake_->requestsTo("/sms-send").last().headers.value("authorization") == currentToken());
    }

    void withoutASignInServiceACallFailsClearly() {
        AuthTokenType::setSignInPlugin(nullptr);  // and the host registered none here
        // Together with the check at the end, this shows that the call fails before anything is
        // sent, rather than going out without a token.
        const int before = fake_->requestCount("/stockValue");
        const QString failure = failureOf(functions().httpsCallable("stockValue", true, HttpMethod::post)());
        AuthTokenType::setSignInPlugin(signIn_.get());
        QCOMPARE(failure, "The sign-in service is not available");
        QCOMPARE(fake_->requestCount("/stockValue"), before);
    }

    // A call made while signed out fails once the wait for a sign-in ends, and
    // the calls queued behind it go on instead of waiting for ever.
    void aCallWhileSignedOutFailsInTimeAndFreesTheClient() {
        // The wait is static state, so the old value is kept and restored once the signed-out
        // calls are over.
        const auto wait = AuthTokenType::signInWait();
        AuthTokenType::setSignInWait(std::chrono::milliseconds(200));
        testing::awaitTask(signIn_->signOut());
        fake_->script("/ip2location", FakeCloudFunctions::Answer::json({{"country_code", "DZ"}}));
        const int before = fake_->requestCount("/ip2location");
        auto first = functions().httpsCallable("ip2location")();
        // Started before the first is awaited, so it queues behind a call that is still waiting
        // for a sign-in.
        auto second = functions().httpsCallable("ip2location")();
        QCOMPARE(failureOf(std::move(first)), "No user is signed in");
        QCOMPARE(failureOf(std::move(second)), "No user is signed in");
        QCOMPARE(fake_->requestCount("/ip2location"), before);

        testing::awaitTask(signIn_->signInWithEmail(kEmail, kPassword));
        AuthTokenType::setSignInWait(wait);
        // A fresh call succeeds, so the failed ones left nothing blocked. Neither of them reached
        // the fake, so the answer scripted above is still there for this one.
        const CFunRuturnResult result = testing::awaitTask(functions().httpsCallable("ip2location")());
        QCOMPARE(result.data.value("country_code").toString(), "DZ");
    }

    // The real functions server refuses an expired token; the caller refreshes it and sends again.
    void expiredTokenIsRefreshedAfterA403() {
        // Atomic so that the clock below can read and clear it in one step, whichever thread the
        // server calls it from.
        std::atomic<bool> tokensLookExpired = false;
        backend::DeploymentSettings settings;
        settings.defaultCountryCode = "DZ";
        settings.defaultLatitude = 36.75;
        settings.defaultLongitude = 3.06;
        // The server's clock runs past every token's expiry once, for the first check after the switch.
        backend::FunctionsServer server(
            dir_->filePath("accounts"), dir_->filePath("documents.sqlite"), settings, [&tokensLookExpired] {
                // Example: a token issued at t expires one lifetime later. The first reading after
                // the switch gives about t plus two lifetimes, so the token is refused; exchange()
                // has cleared the flag, so the next reading is the true time and the refreshed
                // token passes.
                const qint64 now = backend::AccountStore::systemClock();
                return tokensLookExpired.exchange(false)
                           ? now + 2 * backend::AccountStore::identityTokenLifetime
                           : now;
            });
        // Reads the storage afresh at each call, so values from before and after a refresh can be
        // compared. A missing entry becomes an empty string.
        const auto stored = [this] {
            return testing::awaitTask(secrets_->read(plugins::SignInBridge::refreshTokenKey))
                .value_or(QString());
        };
        const QString refreshTokenBefore = stored();
        QVERIFY(!refreshTokenBefore.isEmpty());

        // A separate caller on the real server leaves the shared instance alone. The server works
        // on the bridge's own accounts folder, so it knows the account made in init().
        CloudFunctionsMiddleware local(server.baseUrl());
        // The plain client reaches the real remote settings without a token.
        const CFunRuturnResult remote =
            testing::awaitTask(local.httpsCallable("fetch_remote_config", false, HttpMethod::get)());
        QCOMPARE(remote.data.value("version").toMap().value("defaultValue").toMap().value("value").toString(),
                 "1.0.0+10");
        // The back end opens at its first call with a token, and reads its clock
        // then to purge what expired: the switch of the clock comes after.
        const CFunRuturnResult opened = testing::awaitTask(local.httpsCallable("ip2location")());
        QCOMPARE(opened.data.value("country_code").toString(), "DZ");
        // An ordinary call with a valid token leaves the refresh token as it was, so the change
        // checked at the end comes from the refused one.
        QCOMPARE(stored(), refreshTokenBefore);
        tokensLookExpired = true;
        const CFunRuturnResult place = testing::awaitTask(local.httpsCallable("ip2location")());
        QCOMPARE(place.data.value("country_code").toString(), "DZ");
        QVERIFY(!tokensLookExpired);  // the server did refuse the first token
        // A forced refresh rotates the session's refresh token.
        QVERIFY(stored() != refreshTokenBefore);
    }
};

// Starts a QCoreApplication without a GUI, which gives the awaited calls their event loop.
QTEST_GUILESS_MAIN(CloudFunctionsMiddlewareTest)
#include "tst_cloud_functions_middleware.moc"
