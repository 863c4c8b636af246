/*
 * Runs the update check and its dialog against a FakeCloudFunctions server whose remote settings
 * name a published release. That release can be derived from the installed one, so the tables need
 * not know which version is installed. A newer build or patch leads on to the dialog after a
 * delay, while a newer minor number raises a flag that stays up for the process. The dialog cases
 * skip the check and call showUpdateDialogOn with a status made by hand. Failures that reach the
 * top-level handler are gathered in uncaught_, which the cases compare with what they expect.
 */
#include <QtTest>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "engine/error_guard.h"
#include "extensions/my_duration.h"
#include "extensions/my_string.h"
#include "routing/my_upgrade_alert.h"
#include "services/update/my_package_info.h"
#include "shared/update/update_alert_dialog.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_cloud_functions.h"
#include "tests/support/language_switch.h"
#include "tests/support/recording_url_launcher.h"

using testing::FakeCloudFunctions;
using namespace std::chrono_literals;

// Lets a scripted answer be a column of a data table. The macro has to stand at global scope,
// outside the namespace below.
Q_DECLARE_METATYPE(FakeCloudFunctions::Answer)

namespace {

const QString kRemoteConfigPath = QStringLiteral("/fetch_remote_config");
// Replaces the app's delay for the whole run. An offered update must take at least this long to
// reach the dialog step, and the cases that expect nothing wait twice as long.
constexpr std::chrono::milliseconds kDialogDelay = 150ms;

// The version text sits three levels deep in the settings, under version, defaultValue and value.
FakeCloudFunctions::Answer publishing(const VersionParser& version) {
    return FakeCloudFunctions::Answer::json(
        {{"version", QJsonObject{{"defaultValue", QJsonObject{{"value", version.toString()}}}}}});
}

// The installed release moved by the given steps.
VersionParser installedPlus(qint64 minor, qint64 patch, qint64 build) {
    const VersionParser installed = MyPackageInfo::fromPlatform().parseVersion();
    // Lower numbers are not reset when a higher one moves: an installed 1.2.3 with build 4 and the
    // steps (1, 0, 0) gives 1.3.3 with build 4. The major number stays as it is.
    return {installed.major(), installed.minor() + minor, installed.patch() + patch,
            installed.build() + build};
}

// What a dialog answer is told by: -1 for none.
int answerCode(const std::optional<bool>& answer) {
    // Folds the three outcomes into one int that fits a data column: 0 for false, 1 for true.
    return answer ? int(*answer) : -1;
}

}  // namespace

// The start-up check against remote settings served on loopback, and its
// dialog on a window of the test's own.
class MyUpgradeAlertTest : public QObject {
    Q_OBJECT

    testing::LanguageSwitch languages_;
    // Declared before services_, which is built on its base address. Both cleanup and the reverse
    // destruction of members let the services go before the server they talk to.
    std::unique_ptr<FakeCloudFunctions> fake_;
    std::unique_ptr<testing::AppServicesFixture> services_;
    QStringList uncaught_;
    // Lives as long as the test object, so init empties its list and sets its answer back before
    // each case.
    testing::RecordingUrlLauncher links_;

    // Gives null while there is no dialog and also while one exists but is hidden, so a case can
    // wait on it with QTRY_VERIFY.
    UpdateAlertDialog* shownDialog(QWidget& window) {
        auto* dialog = window.findChild<UpdateAlertDialog*>();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

private slots:
    void initTestCase() { MyUpgradeAlert::setDialogDelay(kDialogDelay); }
    void init() {
        languages_.use("en");
        fake_ = std::make_unique<FakeCloudFunctions>();
        services_ =
            std::make_unique<testing::AppServicesFixture>(fake_->baseUrl(), testing::Interceptors::None);
        uncaught_.clear();
        links_.opened.clear();
        links_.canOpenAnswer = true;
        engine::setUncaughtErrorHandler([this](const std::exception_ptr& error, const QString&) {
            uncaught_ << engine::describeError(error);
        });
    }
    void cleanup() {
        // The handler captures this test object, so it is taken away after each case, before the
        // services are torn down.
        engine::setUncaughtErrorHandler({});
        services_.reset();
        fake_.reset();
    }

    void theDialogSpeaksTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dismiss");
        QTest::addColumn<QString>("update");
        QTest::newRow("en") << "en"
                            << "A new version of Tavok Quilm is available"
                            << "Later"
                            << "Update Now";
        QTest::newRow("fr") << "fr"
                            << "Une nouvelle version de Tavok Quilm est disponible"
                            << "Plus tard"
                            << "Mettre à jour";
        QTest::newRow("ar") << "ar"
                            << "يتوفر إصدار جديد من Tavok Quilm"
                            << "لاحقًا"
                            << "حدّث الآن";
    }
    void theDialogSpeaksTheInterfaceLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, dismiss);
        QFETCH(QString, update);
        // init has set English; the row's language replaces it before the dialog is built.
        languages_.use(language);
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const VersionStatus status(VersionParser(1, 0, 0, 0), VersionParser(1, 0, 1, 0),
                                   QUrl("https://x.test/"));

        auto answering = MyUpgradeAlert::showUpdateDialogOn(MyBuildContext(&window), status);
        QTRY_VERIFY(shownDialog(window));
        UpdateAlertDialog* dialog = shownDialog(window);
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->findChild<QLabel*>("updateDialogTitle")->text(), title);
        QCOMPARE(dialog->findChild<QLabel*>("updateDialogMessage")->text(), MyString::tr("Update App"));
        // Guards the comparison above: if tr gave back the key itself or nothing, both sides could
        // match without there being a translation.
        QVERIFY(!MyString::tr("Update App").isEmpty() && MyString::tr("Update App") != "Update App");
        QCOMPARE(dialog->dismissButton()->text(), dismiss);
        QCOMPARE(dialog->updateButton()->text(), update);
        // Side by side, dismiss first in the reading direction.
        const QRect first = dialog->dismissButton()->geometry();
        const QRect second = dialog->updateButton()->geometry();
        QCOMPARE(first.center().y(), second.center().y());
        // Left to right, both sides are true. In Arabic both are false, as the dismiss button then
        // stands on the right.
        QCOMPARE(first.center().x() < second.center().x(), dialog->layoutDirection() == Qt::LeftToRight);

        // Closes the dialog without choosing either button, which ends the awaited task with an
        // empty answer.
        dialog->reject();
        QCOMPARE(answerCode(testing::awaitTask(std::move(answering))), -1);
    }

    void eachWayOfClosingGivesItsAnswer_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("openings");
        // The openings column tells how often the link must be launched; "update now" is the one
        // way of closing that launches it.
        QTest::newRow("later") << "later" << 0 << 0;
        QTest::newRow("update now") << "update" << 1 << 1;
        QTest::newRow("escape") << "escape" << -1 << 0;
        QTest::newRow("window closed under it") << "window gone" << -1 << 0;
    }
    void eachWayOfClosingGivesItsAnswer() {
        QFETCH(QString, action);
        QFETCH(int, answer);
        QFETCH(int, openings);
        // Held by pointer so that one of the rows can destroy the window while its dialog is open.
        auto window = std::make_unique<QWidget>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QUrl link("https://tavok.app/en#download");
        const VersionStatus status(VersionParser(1, 0, 0, 0), VersionParser(1, 0, 1, 0), link);

        auto answering = MyUpgradeAlert::showUpdateDialogOn(MyBuildContext(window.get()), status);
        QTRY_VERIFY(shownDialog(*window));
        UpdateAlertDialog* dialog = shownDialog(*window);
        if (action == "later") QTest::mouseClick(dialog->dismissButton(), Qt::LeftButton);
        if (action == "update") QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
        if (action == "escape") QTest::keyClick(dialog, Qt::Key_Escape);
        // Destroys the dialog along with its window while the task is still waiting. The dialog
        // pointer dangles from here on and must not be used again; the task still has to end, with
        // no answer.
        if (action == "window gone") window.reset();

        QCOMPARE(answerCode(testing::awaitTask(std::move(answering))), answer);
        // The list built here is empty for 0 openings and holds the link once for 1. The
        // comparison covers the whole address, so the #download part has to arrive too.
        QTRY_COMPARE(links_.urls(), QList<QUrl>(openings, link));
        // The dialog may outlive its answer for a moment, so its deletion is waited for. With the
        // window gone there is nothing left to search.
        if (window) QTRY_VERIFY(!window->findChild<UpdateAlertDialog*>());
        QCOMPARE(uncaught_, QStringList());
    }

    // The dialog has closed by then; the failure goes to the top-level guard.
    void aLinkThatCannotOpenFailsAfterTheDialogCloses() {
        links_.canOpenAnswer = false;
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const VersionStatus status(VersionParser(1, 0, 0, 0), VersionParser(1, 0, 1, 0),
                                   QUrl("https://x.test/"));
        auto answering = MyUpgradeAlert::showUpdateDialogOn(MyBuildContext(&window), status);
        QTRY_VERIFY(shownDialog(window));
        QTest::mouseClick(shownDialog(window)->updateButton(), Qt::LeftButton);
        // The answer is still 1 although the launch fails: the task reports the choice, and the
        // failure travels apart from it into uncaught_.
        QCOMPARE(answerCode(testing::awaitTask(std::move(answering))), 1);
        QTRY_COMPARE(uncaught_, QStringList{"Could not launch appStoreLink"});
        QVERIFY(links_.opened.isEmpty());
    }

    // Nothing here is a reason to hold the program: the flag stays down and
    // the check itself never fails. Only an offered update goes on to the
    // dialog, after the delay; with no page stack shown (as here) that step
    // fails on its own, to the top-level guard.
    void aCheckThatRequiresNothingLeavesTheFlagDown_data() {
        QTest::addColumn<FakeCloudFunctions::Answer>("answer");
        QTest::addColumn<bool>("offered");
        QTest::newRow("newer build") << publishing(installedPlus(0, 0, 1)) << true;
        QTest::newRow("newer patch") << publishing(installedPlus(0, 1, 0)) << true;
        QTest::newRow("the same release") << publishing(installedPlus(0, 0, 0)) << false;
        // Unlike the rows above, this version is fixed, so the row holds only while the installed
        // release is above 0.9.9.9.
        QTest::newRow("an older release") << publishing(VersionParser(0, 9, 9, 9)) << false;
        // A well-formed answer that has no version in it.
        QTest::newRow("nothing published") << FakeCloudFunctions::Answer::json({{"sms_price", "0"}}) << false;
        QTest::newRow("the settings fail") << FakeCloudFunctions::Answer::withStatus(500) << false;
    }
    void aCheckThatRequiresNothingLeavesTheFlagDown() {
        QFETCH(FakeCloudFunctions::Answer, answer);
        QFETCH(bool, offered);
        fake_->script(kRemoteConfigPath, answer);
        QElapsedTimer clock;
        // Started before the check, so the time measured below cannot come out shorter than the
        // delay that the check sets going.
        clock.start();
        testing::awaitTask(MyUpgradeAlert::checkUpdate());
        QCOMPARE(fake_->requestCount(kRemoteConfigPath), 1);
        QVERIFY(!MyUpgradeAlert::updateRequired());
        // The check ended without waiting for the dialog.
        QCOMPARE(uncaught_, QStringList());

        if (offered) {
            // This message shows that the dialog step was reached; without a page stack it can go
            // no further.
            QTRY_COMPARE(uncaught_, QStringList{"No root page stack to show the update dialog on"});
            QVERIFY2(clock.elapsed() >= kDialogDelay.count(), qPrintable(QString::number(clock.elapsed())));
        } else {
            // Past the moment a dialog would have come: nothing came.
            testing::awaitTask(MyDuration::delay(2 * kDialogDelay));
            QCOMPARE(uncaught_, QStringList());
        }
        // Asked again after the delay, as the later step must not raise the flag either.
        QVERIFY(!MyUpgradeAlert::updateRequired());
    }

    // Runs last: once raised, the flag stays raised for the rest of the process.
    void aNewerMinorOrMajorRaisesTheFlagForGood() {
        // Fails if a case before this one has raised the flag, since nothing lowers it between
        // cases.
        QVERIFY(!MyUpgradeAlert::updateRequired());
        fake_->script(kRemoteConfigPath, publishing(installedPlus(1, 0, 0)));
        testing::awaitTask(MyUpgradeAlert::checkUpdate());
        QVERIFY(MyUpgradeAlert::updateRequired());

        // No dialog on top of the forced-update page, and a later check that
        // finds nothing newer leaves the flag raised.
        fake_->script(kRemoteConfigPath, publishing(installedPlus(0, 0, 0)));
        testing::awaitTask(MyUpgradeAlert::checkUpdate());
        testing::awaitTask(MyDuration::delay(2 * kDialogDelay));
        QVERIFY(MyUpgradeAlert::updateRequired());
        // A dialog step would have failed here for want of a page stack, so an empty list after
        // twice the delay shows that neither check started one.
        QCOMPARE(uncaught_, QStringList());
        // Both checks asked the server: a raised flag does not keep a later check from asking.
        QCOMPARE(fake_->requestCount(kRemoteConfigPath), 2);
    }
};

QTEST_MAIN(MyUpgradeAlertTest)
#include "tst_my_upgrade_alert.moc"
