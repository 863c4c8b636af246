#include <QtTest>
#include <memory>

#include "backend/deployment_settings.h"
#include "backend/functions_server.h"
#include "backend/sqlite_document_store.h"
#include "backend/value_codec.h"
#include "engine/values/timestamp.h"
#include "interceptors/http_error.h"
#include "services/remote_service.h"
#include "services/sms_service.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fixed_reply_server.h"
#include "tests/support/temporary_backend.h"

namespace {

const QString kRequestPath = QStringLiteral("stores/s1/requests/r1");
const QString kPhone = QStringLiteral("+213770123456");

// How a send ended: "" when it gave a request back, "http <status>" for the
// client's error, else the error's text.
struct Outcome {
    QString failure;
    std::optional<ProductRequest> request;
};

Outcome send(const ProductRequest& request) {
    Outcome outcome;
    try {
        outcome.request = testing::awaitTask(SMSService::sendNotification2Client(request));
    } catch (const HttpError& error) {
        outcome.failure = QStringLiteral("http %1").arg(error.response() ? error.response()->statusCode : 0);
    } catch (const std::exception& error) {
        outcome.failure = QString::fromUtf8(error.what());
    }
    return outcome;
}

}  // namespace

// The reminder request through the signed-in user's client, against the
// embedded messaging service (with and without an SMS gateway) and against a
// scripted one. Each test has its own back end and app services; the client
// takes the messaging service's address from the remote settings, as at
// start-up. Store s1 ("Feu Stop") has an owner and a client; a third user
// belongs to no store.
class SmsServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TemporaryBackend> backend_;
    std::unique_ptr<testing::FixedReplyServer> gateway_;  // takes every SMS
    std::unique_ptr<backend::FunctionsServer> messaging_;
    std::unique_ptr<testing::FixedReplyServer> scripted_;
    // The functions whose remote settings name the scripted service.
    std::unique_ptr<backend::FunctionsServer> settingsServer_;
    std::unique_ptr<testing::AppServicesFixture> services_;

    // Fresh app services on the functions at that address, with the remote
    // settings fetched from there; true when they name the messaging service.
    bool startServices(const QString& functionsBaseUrl, const QString& messagingBaseUrl) {
        services_.reset();
        services_ = std::make_unique<testing::AppServicesFixture>(functionsBaseUrl);
        testing::awaitTask(RemoteService::init());
        return RemoteService::smsSenderUrl() == messagingBaseUrl;
    }

    // The embedded service on the back end's documents answers for itself.
    bool useEmbeddedService(bool withGateway) {
        if (!withGateway)
            return startServices(backend_->functions().baseUrl(), backend_->functions().baseUrl());
        backend::DeploymentSettings settings;
        settings.smsGatewayUrl = gateway_->url();
        settings.smsGatewayToken = QStringLiteral("gateway-token");
        messaging_ = std::make_unique<backend::FunctionsServer>(backend_->folder(), backend_->documentsFile(),
                                                                settings);
        return startServices(messaging_->baseUrl(), messaging_->baseUrl());
    }

    // The operator's remote settings name the scripted service.
    bool useScriptedService(int status, const QByteArray& body) {
        scripted_ = std::make_unique<testing::FixedReplyServer>(status, body.toStdString());
        const QString scriptedUrl = QStringLiteral("http://127.0.0.1:%1").arg(scripted_->port());
        backend::DeploymentSettings settings;
        settings.remoteSettings.insert(QStringLiteral("sms_sender_url"), scriptedUrl);
        settingsServer_ = std::make_unique<backend::FunctionsServer>(backend_->folder(),
                                                                     backend_->documentsFile(), settings);
        return startServices(settingsServer_->baseUrl(), scriptedUrl);
    }

    QVariantMap storedRequest() {
        const auto stored = backend::SqliteDocumentStore(backend_->documentsFile()).get(kRequestPath);
        return stored ? backend::ValueCodec::decodeDocument(stored->data) : QVariantMap();
    }

    static ProductRequest request() {
        ProductRequest request;
        request.id = QStringLiteral("r1");
        request.storeId = QStringLiteral("s1");
        request.phoneNumber = kPhone;
        request.displayName = QStringLiteral("Nadia");
        request.expirationDate = engine::DateTime::local(2026, 12, 18, 9, 30);
        return request;
    }

private slots:
    void init() {
        backend_ = std::make_unique<testing::TemporaryBackend>();
        gateway_ = std::make_unique<testing::FixedReplyServer>(200, "{}");
        // As at start-up: the messaging service's address comes from the remote settings.
        QVERIFY(startServices(backend_->functions().baseUrl(), backend_->functions().baseUrl()));

        const QString client = backend_->device().signUp("client@feustop.dz");
        backend_->device().signUp("stranger@feustop.dz");
        const QString owner = backend_->device().signUp("owner@feustop.dz");
        backend_->seedStore("s1", {{owner, "owner"}, {client, "client"}}, {{"name", "Feu Stop"}});
        backend_->device().signIn("owner@feustop.dz");
        // Expires within five days: the critical stage.
        const auto expiry = engine::Timestamp::fromMicrosecondsSinceEpoch(
            engine::DateTime::now().add(std::chrono::hours(5 * 24)).microsecondsSinceEpoch());
        backend::SqliteDocumentStore(backend_->documentsFile())
            .commit({{engine::db::WriteKind::Set,
                      kRequestPath,
                      {{"id", "r1"},
                       {"storeId", "s1"},
                       {"phoneNumber", kPhone},
                       {"expirationDate", QVariant::fromValue(expiry)},
                       {"sms", QVariantMap()},
                       {"smsSent", qlonglong(0)}}}});
    }
    void cleanup() {
        services_.reset();
        settingsServer_.reset();
        scripted_.reset();
        messaging_.reset();
        backend_.reset();
        gateway_.reset();
    }

    // The embedded service without a gateway sends nothing and says so.
    void withoutAGatewayNothingIsSent() {
        QVERIFY(useEmbeddedService(false));
        const QVariantMap before = storedRequest();
        QCOMPARE(send(request()).failure, QString("No SMS gateway is set up"));
        QCOMPARE(storedRequest(), before);
    }

    void aSentReminderGivesTheRequestBackAndIsRecordedByTheService() {
        QVERIFY(useEmbeddedService(true));
        const int callsBefore = gateway_->calls();

        const ProductRequest given = request();
        const Outcome outcome = send(given);
        QCOMPARE(outcome.failure, QString());
        QCOMPARE(outcome.request->id, given.id);
        QCOMPARE(outcome.request->deepHashCode(), given.deepHashCode());
        QCOMPARE(outcome.request->smsSent(), qlonglong(0));

        QCOMPARE(gateway_->calls(), callsBefore + 1);
        QCOMPARE(gateway_->body().value("to").toString(), kPhone);
        const QVariantMap stored = storedRequest();
        QCOMPARE(stored.value("smsSent"), QVariant(qlonglong(1)));
        QCOMPARE(stored.value("sms").toMap().size(), 1);
    }

    void callersWithoutRightsAreRefused_data() {
        QTest::addColumn<QString>("email");
        QTest::newRow("not a member of the store") << "stranger@feustop.dz";
        QTest::newRow("a client may not read requests") << "client@feustop.dz";
    }
    void callersWithoutRightsAreRefused() {
        QFETCH(QString, email);
        QVERIFY(useEmbeddedService(true));
        const int callsBefore = gateway_->calls();
        backend_->device().signIn(email);

        const QVariantMap before = storedRequest();
        const Outcome outcome = send(request());
        // Refused again after the client's one resend with a fresh token.
        QCOMPARE(outcome.failure, QString("http 403"));
        QCOMPARE(gateway_->calls(), callsBefore);
        QCOMPARE(storedRequest(), before);
    }

    // The service's answer decides: only a number of SMS above 0 means sent.
    void readsTheServiceAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        QTest::newRow("one sent") << 200 << QByteArray(R"({"sms": 1})") << "";
        QTest::newRow("two sent") << 200 << QByteArray(R"({"sms": 2})") << "";
        QTest::newRow("none sent") << 200 << QByteArray(R"({"sms": 0})") << "The SMS was not sent";
        QTest::newRow("below zero") << 200 << QByteArray(R"({"sms": -1})") << "The SMS was not sent";
        QTest::newRow("a number as text") << 200 << QByteArray(R"({"sms": "1"})") << "The SMS was not sent";
        QTest::newRow("a flag") << 200 << QByteArray(R"({"sms": true})") << "The SMS was not sent";
        QTest::newRow("null") << 200 << QByteArray(R"({"sms": null})") << "The SMS was not sent";
        QTest::newRow("no count") << 200 << QByteArray(R"({"sent": 1})") << "The SMS was not sent";
        QTest::newRow("a list") << 200 << QByteArray("[1]") << "The SMS was not sent";
        QTest::newRow("not JSON") << 200 << QByteArray("sent") << "The SMS was not sent";
        QTest::newRow("no gateway") << 200 << QByteArray(R"({"sms": 0, "reason": "no-gateway"})")
                                    << "No SMS gateway is set up";
        QTest::newRow("another reason")
            << 200 << QByteArray(R"({"sms": 0, "reason": "busy"})") << "The SMS was not sent";
        QTest::newRow("the service fails") << 500 << QByteArray(R"({"sms": 1})") << "http 500";
    }
    void readsTheServiceAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QVERIFY(useScriptedService(status, body));

        const ProductRequest given = request();
        const Outcome outcome = send(given);
        QCOMPARE(outcome.failure, failure);
        if (failure.isEmpty()) {
            QCOMPARE(outcome.request->id, given.id);
            QCOMPARE(outcome.request->deepHashCode(), given.deepHashCode());
        }

        // What went out: the request's ids, with the signed-in user's token.
        QCOMPARE(scripted_->path(), QString("/sms-send"));
        QCOMPARE(scripted_->body(), (QJsonObject{{"reqID", "r1"}, {"storeID", "s1"}}));
        QVERIFY2(scripted_->authorization().startsWith("Bearer ") && scripted_->authorization().size() > 20,
                 qPrintable(scripted_->authorization()));
    }
};

QTEST_MAIN(SmsServiceTest)
#include "tst_sms_service.moc"
