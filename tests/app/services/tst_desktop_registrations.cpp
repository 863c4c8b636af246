/*
 * Turns start at log-on and the link protocol on and off, then reads back what that leaves in the
 * user registry, the desktop entry files and mimeapps.list. init() gives each test an empty home
 * through two environment variables, a new settings file and a program path, and has to run before
 * either service is called. The parsing helpers decode the written files on their own, so a
 * mistake in the services' quoting shows up as a different argument list. verifyOn() and
 * verifyOff() check the whole state at once, so a half-done switch fails either one.
 */
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "engine/local_settings.h"
#include "engine/user_registry.h"
#include "services/launch_at_startup.h"
#include "services/win_app_link_service.h"
#include "tests/support/await_task.h"
#include "utils/program_file.h"

using testing::awaitTask;

namespace {

// The arguments of an Exec value as the desktop reads them: the string
// escapes first, then the quoting, then "%%" as a literal "%".
QStringList execArguments(const QString& value) {
    // This pass undoes one level of escaping and the loop after it undoes the quoting. A backslash
    // of the path that stands as four in the file becomes two here and one there.
    QString command;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has no partner and is kept, which also keeps value[++i]
        // within the string.
        if (value[i] != '\\' || i + 1 == value.size()) {
            command += value[i];
            continue;
        }
        const QChar next = value[++i];
        command += next == 'n' ? QChar('\n') : next == 't' ? QChar('\t') : next == 's' ? QChar(' ') : next;
    }
    QStringList arguments;
    QString current;
    // started tells an empty quoted argument from no argument: "" gives one empty string, while
    // several blanks in a row give nothing.
    bool quoted = false, started = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        // Inside quotes a backslash takes the next character as it is, so \" does not end the
        // quoting. Outside quotes it is an ordinary character.
        if (quoted && c == '\\' && i + 1 < command.size()) {
            current += command[++i];
        } else if (c == '"') {
            quoted = !quoted;
            started = true;
        } else if (c == ' ' && !quoted) {
            // replace() changes current in place, which does no harm as it is cleared next.
            // "100%%" becomes "100%", while a single "%" as in "%u" stays.
            if (started) arguments << current.replace("%%", "%");
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    // The last argument has no blank after it, so the loop has not stored it yet.
    if (started) arguments << current.replace("%%", "%");
    return arguments;
}

// The keys of a desktop entry file, read line by line.
QMap<QString, QString> desktopEntryKeys(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QMap<QString, QString> keys;
    // Empty lines are dropped before the header is looked for. On an empty file value(0) gives an
    // empty string instead of reading out of range, and the result is an empty map.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    if (lines.value(0) != "[Desktop Entry]") return {};
    // Only the first "=" separates key and value, so a value may contain more of them. Of a
    // repeated key the last line counts.
    for (const QString& line : lines.mid(1)) keys.insert(line.section('=', 0, 0), line.section('=', 1));
    return keys;
}

// A file that cannot be opened reads as a null string, so a comparison with an expected text fails
// instead of crashing.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Opening for writing creates the file but not its folders, so these are made first. A failed
// QVERIFY records the failure and leaves only this helper, not the test that called it.
void writeAll(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Twelve bytes, the first 2 and the others zero: the exact value verifyOn() expects. The test of a
// disabled start changes only the first byte, to 3.
QByteArray enabledApproval() {
    QByteArray approval(12, '\0');
    approval[0] = 2;
    return approval;
}

}  // namespace

// Start at log-on and the link protocol, in a home of their own.
class DesktopRegistrationsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home_;
    // The blank in the folder name makes each test that keeps this path depend on correct quoting.
    const QString program_ = "/opt/Tavok Quilm/tavok";

    static engine::UserRegistry registry() { return engine::UserRegistry(); }
    static QVariant runValue() {
        return registry().value(LaunchAtStartup::kRunKey, LaunchAtStartup::kAppName);
    }
    static QVariant approvalValue() {
        return registry().value(LaunchAtStartup::kApprovedKey, LaunchAtStartup::kAppName);
    }

    // Off means that the flag is false and that both registry values and the entry file are gone,
    // not merely marked as disabled.
    void verifyOff() {
        QCOMPARE(LaunchAtStartup::autoStartStatus(), false);
        QVERIFY(!LaunchAtStartup::isEnabled());
        QVERIFY(!runValue().isValid());
        QVERIFY(!approvalValue().isValid());
        QVERIFY(!QFile::exists(LaunchAtStartup::autostartEntryPath()));
    }

    void verifyOn(const QString& program) {
        QCOMPARE(LaunchAtStartup::autoStartStatus(), true);
        QVERIFY(LaunchAtStartup::isEnabled());
        QCOMPARE(runValue().toString(), program);
        QCOMPARE(approvalValue().toByteArray(), enabledApproval());
        const auto keys = desktopEntryKeys(LaunchAtStartup::autostartEntryPath());
        QCOMPARE(keys.value("Type"), QString("Application"));
        QCOMPARE(keys.value("Name"), QString("Tavok Quilm"));
        // The path has to come back as exactly one argument. Without quotes "/opt/Tavok
        // Quilm/tavok" would split into "/opt/Tavok" and "Quilm/tavok".
        QCOMPARE(execArguments(keys.value("Exec")), QStringList{program});
        QCOMPARE(keys.value("X-GNOME-Autostart-enabled"), QString("true"));
    }

private slots:
    // Replacing home_ deletes the folder of the test before. The variables and the settings file
    // must point into the new folder before the first service call, or the test would touch the
    // real configuration of the user.
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", home_->filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", home_->filePath("data").toUtf8());
        engine::LocalSettings::setInstance(
            std::make_shared<engine::IniSettings>(home_->filePath("settings.ini")));
        ProgramFile::setPath(program_);
    }
    void cleanup() { ProgramFile::setPath(std::nullopt); }

    void firstStartShowsItOffAndWritesNothing() {
        // With empty settings the flag reads true although nothing is registered. init() has to
        // correct it from the real state.
        QCOMPARE(LaunchAtStartup::autoStartStatus(), true);  // the seed
        awaitTask(LaunchAtStartup::init());
        verifyOff();
        // Neither init() nor the reads in verifyOff() may create the registry file.
        QVERIFY(!QFile::exists(engine::UserRegistry::defaultPath()));
        QVERIFY(!QFile::exists(LaunchAtStartup::autostartEntryPath()));
    }

    void switchingWritesAndRemovesEverything_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << "/usr/lib/tavok/tavok";
        QTest::newRow("blanks") << "/opt/Tavok Quilm/tavok";
        QTest::newRow("quote") << "/home/amel/my \"apps\"/tavok";
        // These characters need escaping inside the quotes of an Exec value, and the "%" needs
        // doubling. The raw string keeps the backslash as a single character of the path.
        QTest::newRow("shell characters") << R"(/home/amel/$HOME `x` back\slash 100%/tavok)";
    }
    void switchingWritesAndRemovesEverything() {
        QFETCH(QString, program);
        ProgramFile::setPath(program);
        awaitTask(LaunchAtStartup::enable());
        verifyOn(program);
        // A later start keeps it on and writes it again.
        awaitTask(LaunchAtStartup::init());
        verifyOn(program);
        awaitTask(LaunchAtStartup::disable());
        verifyOff();
        // Without a value the switch turns it to the other state.
        awaitTask(LaunchAtStartup::switchAutoStart());
        verifyOn(program);
        awaitTask(LaunchAtStartup::switchAutoStart());
        verifyOff();
    }

    // Each row names one change made between two starts and whether the start stays on. The empty
    // name of the last row matches none of the branches, so nothing is changed.
    void nextStartFollowsWhatHappenedMeanwhile_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("stillOn");
        QTest::newRow("autostart entry deleted") << "deleteEntry" << false;
        QTest::newRow("disabled in the system") << "disableApproval" << false;
        QTest::newRow("program moved") << "moveProgram" << false;
        QTest::newRow("approval missing") << "removeApproval" << true;
        QTest::newRow("approval of one byte") << "shortApproval" << true;
        QTest::newRow("nothing") << "" << true;
    }
    void nextStartFollowsWhatHappenedMeanwhile() {
        QFETCH(QString, change);
        QFETCH(bool, stillOn);
        awaitTask(LaunchAtStartup::enable());
        // The local variable hides the method of the same name, so the call needs "this->".
        auto registry = this->registry();
        QString program = program_;
        if (change == "deleteEntry") QVERIFY(QFile::remove(LaunchAtStartup::autostartEntryPath()));
        if (change == "disableApproval") {
            QByteArray approval = enabledApproval();
            approval[0] = 3;
            QVERIFY(registry.setValue(LaunchAtStartup::kApprovedKey, LaunchAtStartup::kAppName, approval));
        }
        if (change == "moveProgram") {
            program = "/home/amel/Tavok/tavok";
            ProgramFile::setPath(program);
        }
        if (change == "removeApproval")
            QVERIFY(registry.remove(LaunchAtStartup::kApprovedKey, LaunchAtStartup::kAppName));
        // A single byte is too short for a full approval. Like an absent one it counts as on, and
        // init() must write all twelve bytes again, since verifyOn() compares the whole value.
        if (change == "shortApproval")
            QVERIFY(registry.setValue(LaunchAtStartup::kApprovedKey, LaunchAtStartup::kAppName,
                                      QByteArray(1, 1)));

        // isEnabled() has to see the change before init() has run, so it cannot rest on the flag
        // that enable() set.
        QCOMPARE(LaunchAtStartup::isEnabled(), stillOn);
        awaitTask(LaunchAtStartup::init());
        // Off also asks init() to clear what the change left behind: with the entry file deleted,
        // the run value and the approval are still there and must go too.
        if (stillOn)
            verifyOn(program);
        else
            verifyOff();
    }

    // Every start registers both again: what already stands is not written
    // again (each write replaces and syncs a whole file).
    void aStartThatChangesNothingWritesNothing() {
        awaitTask(LaunchAtStartup::enable());
        awaitTask(WinAppLinkService::registerLink());
        const QStringList files = {engine::UserRegistry::defaultPath(), LaunchAtStartup::autostartEntryPath(),
                                   WinAppLinkService::desktopEntryPath(),
                                   home_->filePath("config/mimeapps.list"), home_->filePath("settings.ini")};
        // A date far in the past makes a write show as a different time, even where the file
        // system keeps coarse times or the test runs within one second.
        const QDateTime longAgo(QDate(2020, 1, 1), QTime(12, 0), Qt::UTC);
        for (const QString& path : files) {
            QFile file(path);
            // ReadWrite does not truncate, so the contents survive, and setFileTime() needs an
            // open file.
            QVERIFY2(file.open(QIODevice::ReadWrite), qPrintable(path));
            QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }

        awaitTask(LaunchAtStartup::init());
        awaitTask(WinAppLinkService::registerLink());
        verifyOn(program_);
        for (const QString& path : files)
            QVERIFY2(QFileInfo(path).lastModified() == longAgo, qPrintable(path + " was written"));

        // A changed value is written as before.
        ProgramFile::setPath("/srv/tavok/tavok");
        awaitTask(WinAppLinkService::registerLink());
        QVERIFY(QFileInfo(engine::UserRegistry::defaultPath()).lastModified() != longAgo);
        QVERIFY(QFileInfo(WinAppLinkService::desktopEntryPath()).lastModified() != longAgo);
        // The list names only tavok-link.desktop and not the program, so a moved program gives no
        // reason to write it.
        QCOMPARE(QFileInfo(home_->filePath("config/mimeapps.list")).lastModified(), longAgo);
    }

    void enableThatFailsLeavesTheFlagOff() {
        // A folder where the autostart entry goes cannot be replaced by a file.
        QVERIFY(QDir().mkpath(LaunchAtStartup::autostartEntryPath()));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(LaunchAtStartup::enable()));
        // The flag starts as true in fresh settings, so false here shows that the failed enable()
        // set it.
        QCOMPARE(LaunchAtStartup::autoStartStatus(), false);
        QVERIFY(!LaunchAtStartup::isEnabled());
    }

    // The list is compared as a whole text, so comments, blank lines and the entries of other
    // programs have to survive unchanged.
    void linkRegistrationRunsTheProgramWithTheLink_data() {
        QTest::addColumn<QString>("before");  // mimeapps.list, null: no file
        QTest::addColumn<QString>("after");
        QTest::newRow("no file") << QString()
                                 << "[Default Applications]\nx-scheme-handler/tavok=tavok-link.desktop\n";
        // The old line has blanks around its "=" and must still be recognised. It is replaced
        // where it stands, not added a second time.
        QTest::newRow("older handler replaced")
            << "# mine\n[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/tavok = "
               "old.desktop\n\n"
               "[Added Associations]\nimage/png=gimp.desktop;\n"
            << "# mine\n[Default "
               "Applications]\ntext/html=firefox.desktop\nx-scheme-handler/tavok=tavok-link.desktop\n\n"
               "[Added Associations]\nimage/png=gimp.desktop;\n";
        // The same key under another group is left alone. The new line goes after the last entry
        // of its own group, before the blank line that separates the next one.
        QTest::newRow("added to the group")
            << "[Added Associations]\nx-scheme-handler/tavok=other.desktop;\n\n[Default Applications]\n"
               "text/html=firefox.desktop\n\n[Removed Associations]\nimage/gif=eog.desktop\n"
            << "[Added Associations]\nx-scheme-handler/tavok=other.desktop;\n\n[Default Applications]\n"
               "text/html=firefox.desktop\nx-scheme-handler/tavok=tavok-link.desktop\n\n[Removed "
               "Associations]\n"
               "image/gif=eog.desktop\n";
        // The text does not end in a line break, so one has to be added before the blank line and
        // the new group.
        QTest::newRow("group added")
            << "[Added Associations]\nimage/png=gimp.desktop;"
            << "[Added Associations]\nimage/png=gimp.desktop;\n\n[Default Applications]\n"
               "x-scheme-handler/tavok=tavok-link.desktop\n";
    }
    void linkRegistrationRunsTheProgramWithTheLink() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        const QString mimeApps = home_->filePath("config/mimeapps.list");
        if (!before.isNull()) writeAll(mimeApps, before);

        awaitTask(WinAppLinkService::registerLink());
        QCOMPARE(readAll(mimeApps), after);
        const auto registry = this->registry();
        QCOMPARE(registry.value(WinAppLinkService::kProtocolKey, "URL Protocol"), QVariant(QString("")));
        QVERIFY(!registry.value(WinAppLinkService::kProtocolKey, "").isValid());
        // Both parts are quoted, so a path or a link with a blank stays one argument. The registry
        // command takes the link as "%1", the desktop entry as "%u".
        QCOMPARE(registry.value(WinAppLinkService::kCommandKey, "").toString(),
                 QString(R"("/opt/Tavok Quilm/tavok" "%1")"));
        const auto keys = desktopEntryKeys(home_->filePath("data/applications/tavok-link.desktop"));
        QCOMPARE(keys.value("Type"), QString("Application"));
        QCOMPARE(execArguments(keys.value("Exec")), QStringList({program_, "%u"}));
        QCOMPARE(keys.value("MimeType"), QString("x-scheme-handler/tavok;"));
        QCOMPARE(keys.value("NoDisplay"), QString("true"));

        // The program moved: registered again with its new path, the list unchanged.
        ProgramFile::setPath("/srv/tavok/tavok");
        awaitTask(WinAppLinkService::registerLink());
        // The registry object was made before the second registration, so value() has to deliver
        // what was written since.
        QCOMPARE(registry.value(WinAppLinkService::kCommandKey, "").toString(),
                 QString(R"("/srv/tavok/tavok" "%1")"));
        QCOMPARE(execArguments(desktopEntryKeys(WinAppLinkService::desktopEntryPath()).value("Exec")),
                 QStringList({"/srv/tavok/tavok", "%u"}));
        // The second registration finds its own line in the list and must not add another.
        QCOMPARE(readAll(mimeApps), after);
    }
};

// Runs with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(DesktopRegistrationsTest)
#include "tst_desktop_registrations.moc"
