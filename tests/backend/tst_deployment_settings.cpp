/*
 * Checks how deployment settings are put together from built-in defaults, an INI file and
 * environment variables. Values in the file replace the defaults one key at a time, while secrets
 * are taken from the environment and stay out of the values meant to be shown. A file that is
 * present but cannot be used is refused with an error naming it, whereas an absent one just leaves
 * the defaults. Each case gets an empty folder and an environment cleared of the secrets.
 */
#include <QtTest>

#include "backend/deployment_settings.h"

using backend::DeploymentSettings;

namespace {

// Cleared around each case, since a value set in the shell that runs the tests would otherwise
// show up as a loaded secret.
const char* const kSecretVariables[] = {"TAVOK_API_KEY", "TAVOK_GOOGLE_CLIENT_SECRET",
                                        "TAVOK_SMS_GATEWAY_TOKEN"};

}  // namespace

class DeploymentSettingsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;

    QString writeFile(const QByteArray& content) {
        const QString path = dir_->filePath("deployment.ini");
        QFile file(path);
        // The check macros return from a void function and cannot be used in a helper with a
        // result, so a failed or short write aborts the run.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) qFatal("cannot write");
        return path;
    }

private slots:
    void init() {
        // Replacing the pointer deletes the previous folder, so a settings file never reaches the
        // next case or data row.
        dir_ = std::make_unique<QTemporaryDir>();
        for (const char* variable : kSecretVariables) qunsetenv(variable);
    }
    void cleanup() {
        // Runs after a failed case as well, so its secrets do not reach the next one.
        for (const char* variable : kSecretVariables) qunsetenv(variable);
    }

    void noFileGivesTheOfflineDefaults() {
        const DeploymentSettings settings = DeploymentSettings::load(dir_->filePath("absent.ini"));
        // A missing file is no error: the result equals settings that were never loaded.
        QCOMPARE(settings.publicValues(), DeploymentSettings().publicValues());
        // Written out as literals, because a comparison with default settings would not notice a
        // changed default.
        QCOMPARE(settings.remoteSettings.value("version"), "1.0.0+10");
        QCOMPARE(settings.remoteSettings.value("sms_sender_url"), "");
        QVERIFY(settings.smsGatewayUrl.isEmpty());
        QVERIFY(!settings.hasDefaultPlace());
        QVERIFY(settings.apiKey.isEmpty());
        // Download links carry the port: a deployment keeps one from run to run.
        QCOMPARE(settings.functionsPort, DeploymentSettings::defaultFunctionsPort);
    }

    // The documented sample shows every default: loading it changes nothing.
    void sampleFileHoldsTheDefaults() {
        // The sample is looked up in the folder that contains the assets folder.
        const QString sample = QFileInfo(TAVOK_SOURCE_ASSETS).dir().filePath("deployment.ini.example");
        QVERIFY(QFile::exists(sample));
        // A default changed in the code but not in the sample, or the other way round, fails the
        // comparisons below.
        const DeploymentSettings settings = DeploymentSettings::load(sample);
        QCOMPARE(settings.publicValues(), DeploymentSettings().publicValues());
        QCOMPARE(settings.smsGatewayUrl, DeploymentSettings().smsGatewayUrl);
        QVERIFY(!settings.hasDefaultPlace());
        QCOMPARE(settings.functionsPort, DeploymentSettings::defaultFunctionsPort);
    }

    void fileOverridesTheDefaultsButNeverGivesSecrets() {
        // Mixes overrides with three secrets that have no business in a file, and leaves out other
        // keys on purpose to see their defaults survive.
        const QString path = writeFile(
            "[project]\n"
            "projectId=feustop-prod\n"
            "apiKey=AIzaFromTheFile\n"
            "[google]\n"
            "clientId=1234.apps.example\n"
            "clientSecret=secret-from-the-file\n"
            "[sms]\n"
            "gatewayUrl=https://sms.example.dz/send\n"
            "gatewayToken=token-from-the-file\n"
            "[functions]\n"
            "port=0\n"
            "[remote]\n"
            "sms_price=12.5\n"
            "[http]\n"
            "connectTimeoutMs=2500\n"
            "[location]\n"
            "countryCode=DZ\n"
            "currency=DZD\n"
            "city=Oran\n"
            "latitude=35.6971\n"
            "longitude=-0.6308\n");
        const DeploymentSettings settings = DeploymentSettings::load(path);
        QCOMPARE(settings.projectId, "feustop-prod");
        // Zero is kept as a given value and not mistaken for a missing one.
        QCOMPARE(settings.functionsPort, 0);
        // The [project] section is present but lacks this key, so defaults are filled in by key
        // and not by section.
        QCOMPARE(settings.appId, DeploymentSettings().appId);
        QCOMPARE(settings.googleClientId, "1234.apps.example");
        QCOMPARE(settings.smsGatewayUrl, "https://sms.example.dz/send");
        // Remote settings stay text, and overriding one leaves the others: the version keeps its
        // default.
        QCOMPARE(settings.remoteSettings.value("sms_price"), "12.5");
        QCOMPARE(settings.remoteSettings.value("version"), "1.0.0+10");
        // Public values are keyed by section and name and hold numbers as text. Only the connect
        // limit was in the file, so the transfer limit keeps 30000.
        QCOMPARE(settings.publicValues().value("http/connectTimeoutMs"), "2500");
        QCOMPARE(settings.publicValues().value("http/transferTimeoutMs"), "30000");
        QVERIFY(settings.hasDefaultPlace());
        QCOMPARE(settings.defaultCity, "Oran");
        QCOMPARE(settings.defaultLatitude, 35.6971);
        QCOMPARE(settings.defaultLongitude, -0.6308);
        // The file does hold all three secrets, and the environment holds none, so empty values
        // show that the file's were ignored.
        QVERIFY(settings.apiKey.isEmpty());
        QVERIFY(settings.googleClientSecret.isEmpty());
        QVERIFY(settings.smsGatewayToken.isEmpty());
        QCOMPARE(settings.publicValues().value("project/projectId"), "feustop-prod");
    }

    void secretsComeFromTheEnvironmentAndStayPrivate() {
        // The variables must be set before loading, as the settings are constant afterwards.
        qputenv("TAVOK_API_KEY", "AIzaFromTheEnvironment");
        qputenv("TAVOK_GOOGLE_CLIENT_SECRET", "google-secret");
        qputenv("TAVOK_SMS_GATEWAY_TOKEN", "gateway-token");
        const DeploymentSettings settings =
            DeploymentSettings::load(writeFile("[project]\napiKey=AIzaFromTheFile\n"));
        // Both places offer a key here, and the one from the environment is used.
        QCOMPARE(settings.apiKey, "AIzaFromTheEnvironment");
        QCOMPARE(settings.googleClientSecret, "google-secret");
        QCOMPARE(settings.smsGatewayToken, "gateway-token");
        // Searches for fragments, so a secret built into a longer value is found too. "AIza"
        // begins both the file's key and the environment's.
        for (const QString& value : settings.publicValues()) {
            QVERIFY(!value.contains("AIza"));
            QVERIFY(!value.contains("secret"));
            QVERIFY(!value.contains("gateway-token"));
        }
    }

    void badFilesAreRefusedByName_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("a folder") << "folder" << QByteArray();
        // The content itself is valid, which leaves the missing permission as the reason for the
        // refusal.
        QTest::newRow("no read permission") << "unreadable" << QByteArray("[web]\nsite=x\n");
        QTest::newRow("unclosed section") << "file" << QByteArray("[web\nsite=https://feustop.dz\n");
        QTest::newRow("not text") << "file" << QByteArray("\x01\x02\x03");
        QTest::newRow("latitude not a number") << "file" << QByteArray("[location]\nlatitude=north\n");
        // A longitude ends at 180 degrees, so this is a proper number that is still refused.
        QTest::newRow("longitude out of range") << "file" << QByteArray("[location]\nlongitude=200\n");
        // Naming a country calls for its coordinates as well; half a default place is not
        // accepted.
        QTest::newRow("a country without its point") << "file" << QByteArray("[location]\ncountryCode=DZ\n");
        // Zero is a number but leaves no time to connect, so it is refused where port 0 is
        // accepted.
        QTest::newRow("no time to connect") << "file" << QByteArray("[http]\nconnectTimeoutMs=0\n");
        // The value must be a number to its end: the digits in "30s" are not taken by themselves.
        QTest::newRow("transfer limit not a number")
            << "file" << QByteArray("[http]\ntransferTimeoutMs=30s\n");
    }
    void badFilesAreRefusedByName() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        // The same path that writeFile uses, so the message can be checked against it for each
        // kind.
        QString path = dir_->filePath("deployment.ini");
        if (kind == "folder") QVERIFY(QDir().mkpath(path));
        if (kind != "folder") writeFile(content);
        if (kind == "unreadable") {
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
            QFile probe(path);
            // A user such as root can read the file regardless of its permissions, and then the
            // row cannot be tested.
            if (probe.open(QIODevice::ReadOnly)) QSKIP("this user reads files without read permission");
        }
        try {
            DeploymentSettings::load(path);
            // Reached only if loading returned normally.
            QFAIL("the file was accepted");
        } catch (const std::runtime_error& error) {
            // The message must contain the full path, so that whoever deploys can tell which file
            // to mend.
            QVERIFY2(QString::fromUtf8(error.what()).contains(path), error.what());
        }
    }

    void defaultFileFollowsTheEnvironment() {
        // The file need not exist, since only its path is asked for.
        qputenv("TAVOK_DEPLOYMENT_FILE", "/etc/tavok/deployment.ini");
        QCOMPARE(DeploymentSettings::defaultFile(), "/etc/tavok/deployment.ini");
        // Neither init nor cleanup touches this variable. With it gone, the path falls back to the
        // folder of the executable.
        qunsetenv("TAVOK_DEPLOYMENT_FILE");
        QCOMPARE(DeploymentSettings::defaultFile(),
                 QDir(QCoreApplication::applicationDirPath()).filePath("deployment.ini"));
    }
};

// The executable's folder is known only once an application object exists; a core application
// provides it.
QTEST_GUILESS_MAIN(DeploymentSettingsTest)
#include "tst_deployment_settings.moc"
