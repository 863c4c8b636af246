/*
 * Checks the dark-mode flag and the typed reads of stored preferences against a settings file in a
 * temporary folder. A flag takes its first value from the system, then replaces it with the stored
 * choice once the event loop has run; storing happens when a value is added. A "later run" of the
 * program is played by making a second flag on the same file. The system's preference is a
 * replaceable function, which cleanup() clears so that each test starts by asking the real one.
 */
#include <QGuiApplication>
#include <QPalette>
#include <QtTest>
#include <memory>

#include "services/resp.h"
#include "tests/support/stream_recorder.h"

using engine::IniSettings;
using testing::StreamRecorder;

namespace {

// The stored choice arrives through the event loop. Several passes are made because handling one
// event can queue another, and the checks that follow expect the chain to be finished.
void drainLoop() {
    for (int pass = 0; pass < 5; ++pass) QCoreApplication::processEvents();
}

}  // namespace

class RespTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::shared_ptr<IniSettings> settings_;

    // Swaps the store for the whole process, so code that asks LocalSettings afterwards reads the
    // given path.
    void useSettingsAt(const QString& path) {
        settings_ = std::make_shared<IniSettings>(path);
        engine::LocalSettings::setInstance(settings_);
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        // The folder is shared by the tests, so a choice stored by the previous one has to go. The
        // new settings object is made after that and starts from nothing stored.
        QFile::remove(dir_.filePath("settings.ini"));
        useSettingsAt(dir_.filePath("settings.ini"));
    }

    void cleanup() { Resp::setSystemPrefersDark({}); }

    // Runs first: the shared flag is made at its first use in the process.
    void theSharedFlagIsSeededFromTheSystemAtFirstUse() {
        Resp::setSystemPrefersDark([] { return true; });
        QCOMPARE(Resp::dark(), true);
        // Both calls have to return the same object, because parts of the app that listen to the
        // flag must share one stream.
        QCOMPARE(&Resp::isDark(), &Resp::isDark());
        drainLoop();
        QCOMPARE(Resp::dark(), true);
        // The seed is not written: a later run follows the system again.
        QVERIFY(!settings_->value(Resp::kDarkModeKey).isValid());
    }

    // With a switch made, the result is the opposite of the first system value, whatever the
    // system says later. Without one, nothing was stored and the result is the later system value.
    void darkModeFollowsTheSystemOnFirstRunThenTheStoredChoice_data() {
        QTest::addColumn<bool>("systemAtFirstRun");
        QTest::addColumn<bool>("userSwitches");
        QTest::addColumn<bool>("systemLater");
        QTest::addColumn<bool>("darkLater");

        QTest::newRow("dark system, switched to light, system still dark") << true << true << true << false;
        QTest::newRow("dark system, switched to light, system now light") << true << true << false << false;
        QTest::newRow("light system, switched to dark, system still light") << false << true << false << true;
        QTest::newRow("light system, switched to dark, system now dark") << false << true << true << true;
        QTest::newRow("no choice made, system now dark") << false << false << true << true;
        QTest::newRow("no choice made, system now light") << true << false << false << false;
    }

    void darkModeFollowsTheSystemOnFirstRunThenTheStoredChoice() {
        QFETCH(bool, systemAtFirstRun);
        QFETCH(bool, userSwitches);
        QFETCH(bool, systemLater);
        QFETCH(bool, darkLater);

        // Captured by value, as the function is kept by Resp after this statement.
        Resp::setSystemPrefersDark([=] { return systemAtFirstRun; });
        auto firstRun = Resp::makeIsDark();
        drainLoop();
        QCOMPARE(firstRun.value(), systemAtFirstRun);
        // Adding a value is what stores it. The rows without a switch leave the file untouched.
        if (userSwitches) firstRun.add(!systemAtFirstRun);

        // Set before the second flag is made, because the seed is taken at that moment.
        Resp::setSystemPrefersDark([=] { return systemLater; });
        auto laterRun = Resp::makeIsDark();
        // In the first row the flag starts at true from the system and turns to false when the
        // stored choice is read.
        StreamRecorder<bool> recorder(laterRun.stream());
        QCOMPARE(laterRun.value(), systemLater);  // the seed until the stored choice is read
        drainLoop();
        QCOMPARE(laterRun.value(), darkLater);
        QVERIFY(recorder.errors().empty());
    }

    void anUnreadableStoreLeavesTheSeedAndReportsOnTheStream_data() {
        QTest::addColumn<bool>("system");
        QTest::newRow("dark system") << true;
        QTest::newRow("light system") << false;
    }

    void anUnreadableStoreLeavesTheSeedAndReportsOnTheStream() {
        QFETCH(bool, system);
        // A folder where the settings file should be cannot be read as one.
        QVERIFY(QDir().mkpath(dir_.filePath("folder.ini")));
        // Replaces the usable store that init() set up for this test.
        useSettingsAt(dir_.filePath("folder.ini"));
        Resp::setSystemPrefersDark([=] { return system; });

        auto flag = Resp::makeIsDark();
        // Attached before the loop runs, so that the read error is caught when it comes.
        StreamRecorder<bool> recorder(flag.stream());
        drainLoop();
        QCOMPARE(flag.value(), system);
        // The seed is the one value seen: the failed read adds an error to the stream but no
        // second value.
        QCOMPARE(recorder.values(), std::vector<bool>({system}));
        QCOMPARE(recorder.errors().size(), std::size_t(1));
        QVERIFY(recorder.errors().front().contains("folder.ini"));
    }

    void withoutAStandInTheSystemIsAskedThroughTheApplicationPalette_data() {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark desktop") << QColor(0x202020) << true;
        QTest::newRow("light desktop") << QColor(0xEFEFEF) << false;
    }

    void withoutAStandInTheSystemIsAskedThroughTheApplicationPalette() {
        QFETCH(QColor, window);
        QFETCH(bool, dark);
        const QPalette original = QGuiApplication::palette();
        QPalette desktop = original;
        desktop.setColor(QPalette::Window, window);
        QGuiApplication::setPalette(desktop);
        // The answer is kept and the palette put back before comparing, because a failing QCOMPARE
        // returns at once and would leave the changed palette to the later tests.
        const bool answer = Resp::systemPrefersDark();
        QGuiApplication::setPalette(original);
        QCOMPARE(answer, dark);
    }

    void firstValueFromSharedPreferencesReadsTheCallersType() {
        // A key that was not stored gives no value, which differs from the unreadable store below.
        QCOMPARE(Resp::firstValueFromSharedPreferences<QString>("storeID"), std::nullopt);

        settings_->setValue("storeID", "s-42");
        settings_->setValue("oldRoute", "/orders/7");
        settings_->setValue("ClientOrderBy", 3);
        QCOMPARE(Resp::firstValueFromSharedPreferences<QString>("storeID"), std::optional<QString>("s-42"));
        QCOMPARE(Resp::firstValueFromSharedPreferences<QString>("oldRoute"),
                 std::optional<QString>("/orders/7"));
        QCOMPARE(Resp::firstValueFromSharedPreferences<int>("ClientOrderBy"), std::optional<int>(3));
        // A stored form that is not of the asked type counts as nothing stored.
        QCOMPARE(Resp::firstValueFromSharedPreferences<int>("storeID"), std::nullopt);
        // A plain QVariant conversion would turn the text "s-42" into true, so the type has to be
        // checked before converting.
        QCOMPARE(Resp::firstValueFromSharedPreferences<bool>("storeID"), std::nullopt);

        // The flag's stored choice reads back as the flag wrote it.
        auto flag = Resp::makeIsDark();
        flag.add(true);
        // Read straight after add(), with no pass of the loop between, so the choice is written at
        // once.
        QCOMPARE(Resp::firstValueFromSharedPreferences<bool>(Resp::kDarkModeKey), std::optional<bool>(true));
        flag.add(false);
        QCOMPARE(Resp::firstValueFromSharedPreferences<bool>(Resp::kDarkModeKey), std::optional<bool>(false));
    }

    void firstValueFromSharedPreferencesFailsOnAnUnreadableStore() {
        QVERIFY(QDir().mkpath(dir_.filePath("folder.ini")));
        useSettingsAt(dir_.filePath("folder.ini"));
        // A store that cannot be read throws, so a caller does not mistake the failure for a
        // preference that was not set.
        QVERIFY_THROWS_EXCEPTION(engine::SettingsError,
                                 Resp::firstValueFromSharedPreferences<QString>("storeID"));
    }
};

// The palette test needs a GUI application, which this macro creates.
QTEST_MAIN(RespTest)
#include "tst_resp.moc"
