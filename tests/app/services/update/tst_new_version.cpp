/*
 * Runs NewVersion's status, link and update action against a fake function server and a launcher
 * that records what it is asked to open. A test scripts the answers for one path, waits for the
 * task and compares the resulting VersionStatus or error text. Answers are used up in the order
 * they were scripted, so a test scripts one for each request it causes. The fake has to exist
 * before the services, which take its base URL, and it outlives them in cleanup().
 */
#include <QtTest>
#include <memory>

#include "backend/deployment_settings.h"
#include "engine/error_guard.h"
#include "interceptors/web_service_settings.h"
#include "services/remote_service.h"
#include "services/update/my_package_info.h"
#include "services/update/new_version.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_cloud_functions.h"
#include "tests/support/recording_url_launcher.h"
#include "utils/url_opener.h"

using testing::FakeCloudFunctions;
using SettingTexts = QMap<QString, QString>;

// QtTest carries data columns in a QVariant, so the type must be known to the meta-type system
// before addColumn() and QFETCH use it. The macro belongs at global scope.
Q_DECLARE_METATYPE(VersionParser)

char* toString(const VersionParser& version) {
    // QCOMPARE prints both sides with this when they differ and frees the text with delete[]. It
    // therefore needs its own heap copy: the buffer behind qPrintable() ends with the statement.
    return qstrdup(qPrintable(version.toString()));
}

namespace {

// Answers are scripted and requests counted under this same path, so a mismatch with the path the
// app asks would show up in both.
const QString kRemoteConfigPath = QStringLiteral("/fetch_remote_config");

// The remote settings as the function answers them.
FakeCloudFunctions::Answer remoteSettings(const QMap<QString, QString>& texts) {
    QJsonObject body;
    // Each text sits two objects deep: version 3.4.5+6 becomes {"version": {"defaultValue":
    // {"value": "3.4.5+6"}}}. An empty map gives an empty object, which is still a valid answer.
    for (auto it = texts.begin(); it != texts.end(); ++it)
        body.insert(it.key(), QJsonObject{{"defaultValue", QJsonObject{{"value", it.value()}}}});
    return FakeCloudFunctions::Answer::json(body);
}

// Turns an exception into its text so two failures can be compared. An empty result means that
// failing() returned normally, which lets a data row ask for success with an empty string.
// Something thrown that is not a std::exception passes through.
QString errorText(const std::function<void()>& failing) {
    try {
        failing();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

}  // namespace

// The version service against remote settings served on loopback, and the
// opening of the download page through a recording platform.
class NewVersionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeCloudFunctions> fake_;
    // Declared after the fake, so even without cleanup() the services are destroyed first, while
    // the server they point at is still there.
    std::unique_ptr<testing::AppServicesFixture> services_;

private slots:
    // Runs before every test function and every data row, so scripted answers and request counts
    // start afresh each time.
    void init() {
        fake_ = std::make_unique<FakeCloudFunctions>();
        services_ =
            std::make_unique<testing::AppServicesFixture>(fake_->baseUrl(), testing::Interceptors::None);
    }
    void cleanup() {
        // The environment belongs to the whole process. Left set by the "configured" row, the
        // domain would change the link in whichever test runs next.
        qunsetenv("TAVOK_WEB_DOMAIN");
        services_.reset();
        fake_.reset();
    }

    void theInstalledVersionIsTheBuildsOwn() {
        const MyPackageInfo installed = MyPackageInfo::fromPlatform();
        // Joining the two parts by hand and parsing them must give the same text. That holds only
        // for a full release such as 1.2.3+4: a bare 1.2.3 would be written back as 1.2.3+3, and
        // leading zeros would be lost.
        QCOMPARE(installed.version() + '+' + installed.buildNumber(), QStringLiteral(TAVOK_EXPECTED_RELEASE));
        QCOMPARE(installed.parseVersion().toString(), QStringLiteral(TAVOK_EXPECTED_RELEASE));
    }

    // A fresh build against a back end that publishes its default release is
    // neither offered an update nor held on the forced-update page.
    void aFreshBuildIsNotBehindTheDefaultRelease() {
        const VersionParser installed = MyPackageInfo::fromPlatform().parseVersion();
        // Two defaults are checked: the one the back end deploys and the one the app falls back
        // on. Raising either above the build's own release makes this test fail.
        const QStringList defaults{backend::DeploymentSettings().remoteSettings.value("version"),
                                   RemoteService::defaultValues().value("version").toString()};
        for (const QString& published : defaults) {
            // An empty text would parse as 0.0.0+0, which is ahead of no release, and the checks
            // below would pass without having compared anything.
            QVERIFY(!published.isEmpty());
            const VersionStatus status(installed, parseVersion(published), NewVersion::downloadPageLink());
            QVERIFY2(!status.canUpdate(), qPrintable(installed.toString() + " < " + published));
            QVERIFY(!status.mustUpdate());
        }
    }

    void aStatusComparesWithThePublishedRelease_data() {
        QTest::addColumn<SettingTexts>("settings");
        QTest::addColumn<VersionParser>("published");
        QTest::newRow("published") << SettingTexts{{"version", "3.4.5+6"}} << VersionParser(3, 4, 5, 6);
        // A text without a digit reads as 0.0.0+0, so a bad setting leads to a status with nothing
        // to offer and not to an error.
        QTest::newRow("unreadable") << SettingTexts{{"version", "soon"}} << VersionParser();
        // The answer is well formed but has no version in it; the expected result is the same
        // 0.0.0+0 as for an unreadable one.
        QTest::newRow("missing") << SettingTexts{{"sms_price", "0"}} << VersionParser();
    }
    void aStatusComparesWithThePublishedRelease() {
        // The alias is needed here: the comma in QMap<QString, QString> would split the macro's
        // arguments. QFETCH also wants the very type that the column was added with.
        QFETCH(SettingTexts, settings);
        QFETCH(VersionParser, published);
        fake_->script(kRemoteConfigPath, remoteSettings(settings));
        const VersionStatus status = testing::awaitTask(NewVersion().getVersionStatus());
        QCOMPARE(status.localVersion(), MyPackageInfo::fromPlatform().parseVersion());
        QCOMPARE(status.storeVersion(), published);
        QCOMPARE(status.appStoreLink(), NewVersion::downloadPageLink());
    }

    void everyStatusFetchesAnew() {
        fake_->script(kRemoteConfigPath, remoteSettings({{"version", "2.0.0+1"}}));
        fake_->script(kRemoteConfigPath, remoteSettings({{"version", "2.0.0+2"}}));
        // One service object is asked twice, so a result remembered inside it would come back as
        // build 1 and fail the second comparison.
        const NewVersion service;
        QCOMPARE(testing::awaitTask(service.getVersionStatus()).storeVersion(), VersionParser(2, 0, 0, 1));
        QCOMPARE(testing::awaitTask(service.getVersionStatus()).storeVersion(), VersionParser(2, 0, 0, 2));
        QCOMPARE(fake_->requestCount(kRemoteConfigPath), 2);
    }

    void aFailedFetchFailsTheStatusWithItsError() {
        // Two answers, because the direct fetch below takes the first and the fetch inside
        // getVersionStatus() takes the second.
        fake_->script(kRemoteConfigPath, FakeCloudFunctions::Answer::withStatus(503));
        fake_->script(kRemoteConfigPath, FakeCloudFunctions::Answer::withStatus(503));
        const QString fetchError = errorText([] { testing::awaitTask(RemoteService::fetchAndActivate()); });
        // Makes sure there is an error to compare. If neither call failed, both texts would be
        // empty and the last comparison would hold for the wrong reason.
        QVERIFY2(fetchError.contains("503"), qPrintable(fetchError));
        QCOMPARE(errorText([] { testing::awaitTask(NewVersion().getVersionStatus()); }), fetchError);
    }

    void theDownloadPageIsOnTheWebSite_data() {
        QTest::addColumn<QByteArray>("domain");
        QTest::addColumn<QUrl>("link");
        QTest::newRow("default") << QByteArray() << QUrl("https://tavok.app/en#download");
        // The host is configured with a capital letter and expected in lower case, while the path
        // and the fragment stay as they are.
        QTest::newRow("configured") << QByteArray("Example.org") << QUrl("https://example.org/en#download");
    }
    void theDownloadPageIsOnTheWebSite() {
        QFETCH(QByteArray, domain);
        QFETCH(QUrl, link);
        // The default row leaves the variable unset rather than setting it to an empty value.
        if (!domain.isEmpty()) qputenv("TAVOK_WEB_DOMAIN", domain);
        QCOMPARE(NewVersion::downloadPageLink(), link);
    }

    void updatingOpensTheLinkOrFails_data() {
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("openings");
        QTest::addColumn<QString>("error");
        QTest::newRow("opened") << true << true << 1 << QString();
        // When the launcher says it cannot open the link, no opening may be attempted, hence 0
        // openings.
        QTest::newRow("refused") << false << true << 0 << "Could not launch appStoreLink";
        // Here the opening is attempted and recorded once, but it reports failure. The user sees
        // the same error text as for a refusal.
        QTest::newRow("taken but not opened") << true << false << 1 << "Could not launch appStoreLink";
    }
    void updatingOpensTheLinkOrFails() {
        QFETCH(bool, canOpen);
        QFETCH(bool, opens);
        QFETCH(int, openings);
        QFETCH(QString, error);
        // The launcher is not passed to the service, so it must exist, with its answers set,
        // before updateAction() runs.
        testing::RecordingUrlLauncher launcher;
        launcher.canOpenAnswer = canOpen;
        launcher.openAnswer = opens;
        const QUrl link("https://tavok.app/en#download");
        // The link goes to the debug output first.
        QTest::ignoreMessage(QtDebugMsg, "https://tavok.app/en#download");
        // 1.0.1+0 differs from 1.0.0+0 in the patch alone, so this is an update that is offered
        // but not required.
        const VersionStatus status(VersionParser(1, 0, 0, 0), VersionParser(1, 0, 1, 0), link);
        QCOMPARE(errorText([&] { testing::awaitTask(NewVersion().updateAction(status)); }), error);
        // QList(count, value) holds that many copies: one link when an opening was tried, and an
        // empty list for 0, which proves that nothing was opened. In that case the loop below has
        // nothing to check.
        QCOMPARE(launcher.urls(), QList<QUrl>(openings, link));
        for (const auto& opened : launcher.opened) QCOMPARE(opened.mode, LaunchMode::platformDefault);
    }
};

// No widget is needed, but the awaited network tasks do need an event loop, which the core
// application of this macro provides.
QTEST_GUILESS_MAIN(NewVersionTest)
#include "tst_new_version.moc"
