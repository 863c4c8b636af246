/*
 * Starts the functions server through BackendCoreBridge and checks it from outside, with HTTP
 * requests to the loopback address. Each test has a fresh temporary directory with its own
 * deployment.ini, builds a bridge on it and awaits initializeApp(), then compares the bridge's
 * state with what the server answers. Covered are a first and a repeated start, a failed start
 * with a retry, and the stop when the bridge is destroyed or the application quits. The API key is
 * an environment variable of the whole process, so it is cleared around each test.
 */
#include <httplib.h>

#include <QtTest>

#include "tests/support/await_task.h"

#include "plugins/backend_core/backend_core_bridge.h"

using plugins::BackendCoreBridge;

namespace {

// The status of GET /fetch_remote_config at the address; -1 when nothing answers.
int remoteConfigStatus(const QString& baseUrl) {
    // The result is false when no response came at all, which keeps a stopped server apart from
    // one that answers with an error status.
    const auto result = httplib::Client(baseUrl.toStdString()).Get("/fetch_remote_config");
    return result ? result->status : -1;
}

}  // namespace

class BackendCoreBridgeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;

    // Bridges are locals of the tests, so each is gone before init() replaces the directory that
    // holds its files.
    std::unique_ptr<BackendCoreBridge> makeBridge() {
        return std::make_unique<BackendCoreBridge>(dir_->filePath("deployment.ini"), dir_->filePath("data"),
                                                   dir_->filePath("data/documents.sqlite"));
    }
    // Any free port: the deployment's fixed one may be in use by a test running beside this one.
    void writeDeployment(const QByteArray& content) {
        QFile file(dir_->filePath("deployment.ini"));
        // WriteOnly empties the file first, so a test's own deployment replaces the one init()
        // wrote.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Put last, so that content may end inside a section of its own; the leading line break
        // keeps the header off an unfinished line.
        const QByteArray withPort = content + "\n[functions]\nport=0\n";
        QCOMPARE(file.write(withPort), withPort.size());
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        qunsetenv("TAVOK_API_KEY");
        writeDeployment({});
    }
    void cleanup() { qunsetenv("TAVOK_API_KEY"); }

    void initializeStartsTheFunctionsOnce() {
        writeDeployment("[remote]\nsms_price=7\n");
        qputenv("TAVOK_API_KEY", "AIzaSecretKeyOfTheProject");
        const auto bridge = makeBridge();
        QStringList started;
        bridge->onStarted([&](const QString& baseUrl) { started << baseUrl; });
        QVERIFY(!bridge->isInitialized());
        QVERIFY(bridge->functionsBaseUrl().isEmpty());
        QVERIFY(bridge->deploymentSettings().isEmpty());

        testing::awaitTask(bridge->initializeApp({}));
        QVERIFY(bridge->isInitialized());
        const QString baseUrl = bridge->functionsBaseUrl();
        QVERIFY2(baseUrl.startsWith("http://127.0.0.1:"), qPrintable(baseUrl));
        QCOMPARE(started, QStringList{baseUrl});

        const auto result = httplib::Client(baseUrl.toStdString()).Get("/fetch_remote_config");
        QVERIFY(result);
        QCOMPARE(result->status, 200);
        const QJsonObject config = QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
        // A missing step on this path gives an empty object and in the end an empty string, so the
        // comparison fails without a crash.
        const auto value = [&](const char* key) {
            return config.value(key).toObject().value("defaultValue").toObject().value("value").toString();
        };
        QCOMPARE(value("sms_price"), "7");
        // The deployment names no sender address, so the server's own is expected, with the port
        // chosen at the start.
        QCOMPARE(value("sms_sender_url"), baseUrl);

        const QMap<QString, QString> settings = bridge->deploymentSettings();
        QCOMPARE(settings.value("functionsBaseUrl"), baseUrl);
        // Values from the file are listed under section/key.
        QCOMPARE(settings.value("remote/sms_price"), "7");
        // The key was set in the environment during the start; no setting may show its first
        // letters.
        for (const QString& value : settings) QVERIFY(!value.contains("AIza"));

        // A second start changes nothing; a late listener hears the address at once.
        testing::awaitTask(bridge->initializeApp({}));
        QCOMPARE(bridge->functionsBaseUrl(), baseUrl);
        QCOMPARE(started, QStringList{baseUrl});
        bridge->onStarted([&](const QString& late) { started << late; });
        QCOMPARE(started, (QStringList{baseUrl, baseUrl}));
    }

    void aFailedStartSaysWhyAndCanBeRetried() {
        // Not a number, so the start has to fail, with a message that names the file to correct.
        writeDeployment("[location]\nlatitude=north\n");
        const auto bridge = makeBridge();
        bool heard = false;
        bridge->onStarted([&](const QString&) { heard = true; });
        try {
            testing::awaitTask(bridge->initializeApp({}));
            QFAIL("the start succeeded");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(dir_->filePath("deployment.ini")),
                     error.what());
        }
        QVERIFY(!bridge->isInitialized());
        // A failed start calls no listener but keeps it registered: the retry below sets heard
        // without a new onStarted().
        QVERIFY(!heard);

        // The same bridge is started again, so the file has to be read anew at each attempt.
        writeDeployment("[location]\nlatitude=36.365\n");
        testing::awaitTask(bridge->initializeApp({}));
        QVERIFY(bridge->isInitialized());
        QVERIFY(heard);
    }

    void theServerStopsWithTheBridgeAndAtQuit_data() {
        QTest::addColumn<bool>("byQuit");
        QTest::newRow("destroyed") << false;
        QTest::newRow("application quits") << true;
    }
    void theServerStopsWithTheBridgeAndAtQuit() {
        QFETCH(bool, byQuit);
        auto bridge = makeBridge();
        testing::awaitTask(bridge->initializeApp({}));
        const QString baseUrl = bridge->functionsBaseUrl();
        // Proves that the server did answer, so the -1 at the end means that it has stopped.
        QCOMPARE(remoteConfigStatus(baseUrl), 200);
        if (byQuit) {
            // Raises the signal by name, which runs the quit handling without ending the test
            // process; the direct connection completes it before the next check.
            QVERIFY(
                QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
            // The bridge object is still alive here, so it has to report the stop itself.
            QVERIFY(!bridge->isInitialized());
        } else {
            bridge.reset();
        }
        QCOMPARE(remoteConfigStatus(baseUrl), -1);
    }
};

QTEST_GUILESS_MAIN(BackendCoreBridgeTest)
#include "tst_backend_core_bridge.moc"
