#include <QtTest>
#include <memory>

#include "backend/deployment_settings.h"
#include "backend/document_store.h"
#include "backend/functions_server.h"
#include "backend/value_codec.h"
#include "engine/values/timestamp.h"
#include "interceptors/http_error.h"
#include "services/remote_service.h"
#include "services/sms_service.h"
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
// scripted one. The client keeps the address it first used, so each service
// is started in turn on that same port (the tests are ordered so that few
// restarts are needed: stopping a service waits for its kept-alive
// connections). Store s1 ("Feu Stop") has an owner and
// a client; a third user belongs to no store.
class SmsServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testing::TemporaryBackend> backend_;
    int port_ = 0;                                        // where the messaging service answers
    std::unique_ptr<testing::FixedReplyServer> gateway_;  // takes every SMS
    std::unique_ptr<backend::FunctionsServer> messaging_;
    std::unique_ptr<testing::FixedReplyServer> scripted_;
    // Whether the embedded service at the port has the gateway; none while
    // another service is there. The back end's own has none.
    std::optional<bool> embeddedWithGateway_ = false;

    // Leaves the messaging service's port free for another.
    void freePort() {
        backend_->functions().stop();
        messaging_.reset();
        scripted_.reset();
        embeddedWithGateway_.reset();
    }

    bool useEmbeddedService(bool withGateway) {
        if (embeddedWithGateway_ == withGateway) return true;
        freePort();
        backend::DeploymentSettings settings;
        settings.functionsPort = port_;
        if (withGateway) settings.smsGatewayUrl = gateway_->url();
        settings.smsGatewayToken = QStringLiteral("gateway-token");
        messaging_ = std::make_unique<backend::FunctionsServer>(backend_->folder(), backend_->documentsFile(),
                                                                settings);
        embeddedWithGateway_ = withGateway;
        return messaging_->port() == port_;
    }

    bool useScriptedService(int status, const QByteArray& body) {
        freePort();
        scripted_ = std::make_unique<testing::FixedReplyServer>(status, body.toStdString(), port_);
        return scripted_->port() == port_;
    }

    QVariantMap storedRequest() {
        const auto stored = backend::DocumentStore(backend_->documentsFile()).get(kRequestPath);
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
    void initTestCase() {
        backend_ = std::make_unique<testing::TemporaryBackend>();
        gateway_ = std::make_unique<testing::FixedReplyServer>(200, "{}");
        port_ = backend_->functions().port();
        // As at start-up: the messaging service's address comes from the remote settings.
        testing::awaitTask(RemoteService::init());
        QCOMPARE(RemoteService::smsSenderUrl(), backend_->functions().baseUrl());

        const QString client = backend_->device().signUp("client@feustop.dz");
        backend_->device().signUp("stranger@feustop.dz");
        const QString owner = backend_->device().signUp("owner@feustop.dz");
        backend_->seedStore("s1", {{owner, "owner"}, {client, "client"}}, {{"name", "Feu Stop"}});
    }
    void init() {
        backend_->device().signIn("owner@feustop.dz");
        // Expires within five days: the critical stage.
        const auto expiry = engine::Timestamp::fromMicrosecondsSinceEpoch(
            engine::DateTime::now().add(std::chrono::hours(5 * 24)).microsecondsSinceEpoch());
        backend::DocumentStore(backend_->documentsFile())
            .commit({{engine::db::WriteKind::Set,
                      kRequestPath,
                      {{"id", "r1"},
                       {"storeId", "s1"},
                       {"phoneNumber", kPhone},
                       {"expirationDate", QVariant::fromValue(expiry)},
                       {"sms", QVariantMap()},
                       {"smsSent", qlonglong(0)}}}});
    }
    void cleanupTestCase() {
        freePort();
        backend_.reset();
        gateway_.reset();
    }

    // The embedded service without a gateway sends nothing and says so.
    void withoutAGatewayNothingIsSent() {
        QVERIFY(useEmbeddedService(false));
        const QVariantMap before = storedRequest();
        QCOMPARE(send(request()).failure, QString("there is an error"));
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
        QTest::newRow("none sent") << 200 << QByteArray(R"({"sms": 0})") << "there is an error";
        QTest::newRow("below zero") << 200 << QByteArray(R"({"sms": -1})") << "there is an error";
        QTest::newRow("a number as text") << 200 << QByteArray(R"({"sms": "1"})") << "there is an error";
        QTest::newRow("a flag") << 200 << QByteArray(R"({"sms": true})") << "there is an error";
        QTest::newRow("null") << 200 << QByteArray(R"({"sms": null})") << "there is an error";
        QTest::newRow("no count") << 200 << QByteArray(R"({"sent": 1})") << "there is an error";
        QTest::newRow("a list") << 200 << QByteArray("[1]") << "there is an error";
        QTest::newRow("not JSON") << 200 << QByteArray("sent") << "there is an error";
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
