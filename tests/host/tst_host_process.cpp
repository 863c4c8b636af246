// Runs the program as the user would: a copy of it in a folder of its own,
// the logic library in data/ beside it, started as a separate process.
#include <QProcess>
#include <QtTest>

#include "engine/plugins/plugin_names.h"
#include "engine/user_registry.h"

namespace {

// The limit applies to one wait at a time. The second-start test polls the record twice and waits
// for two processes, so it may run for several times this long before it fails.
constexpr int kProcessTimeoutMs = 30000;

// A folder holding the program, its data/ folder and the user's folders.
class Installation {
public:
    // WithoutEntry puts a real library in place that the program finds but cannot start, while
    // Missing leaves out the data folder as well as the library.
    enum class Logic { Fake, WithoutEntry, Missing };

    // The steps build on one another: the paths need a valid root, and data/ has to exist before
    // the library is copied into it.
    explicit Installation(Logic logic) {
        QVERIFY(root_.isValid());
        QVERIFY(QFile::copy(TAVOK_PROGRAM, program()));
        // start() points the program's runtime, config and home variables at these folders, so a
        // run leaves the developer's own settings alone.
        for (const char* folder : {"runtime", "config", "home"}) QVERIFY(QDir(root_.path()).mkdir(folder));
        // The runtime folder must be private to the user.
        QVERIFY(QFile::setPermissions(root_.filePath("runtime"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (logic == Logic::Missing) return;
        QVERIFY(QDir(root_.path()).mkdir("data"));
        // Both libraries are copied under the same file name, so the program can tell them apart
        // by their content only.
        QVERIFY(QFile::copy(logic == Logic::Fake ? FAKE_LOGIC_LIBRARY : ENTRYLESS_LIBRARY, logicLibrary()));
    }

    QString program() const { return root_.filePath("tavok"); }
    QString logicLibrary() const { return root_.filePath("data/libapp.so"); }
    QString recordPath(const QString& name = "record.txt") const { return root_.filePath(name); }
    // This lies under the config folder that start() passes as XDG_CONFIG_HOME. The theme test
    // writes here before the program starts, so the path has to match the one the program reads.
    QString registryPath() const { return root_.filePath("config/tavok/registry.ini"); }

    // Starts the program; the fake logic records into `record` and closes the
    // main window as `close` says.
    void start(QProcess& process, const QStringList& arguments, const QString& close = "at-start",
               const QString& record = "record.txt") const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without this, a value set in the developer's shell would reach the program, and the rows
        // that expect "(unset)" would fail.
        environment.remove("LIBGL_ALWAYS_SOFTWARE");
        // The copy is not beside the engine and plugin libraries, so they are found through this.
        environment.insert("LD_LIBRARY_PATH", LIBRARY_DIR);
        // Two starts from one Installation share these folders, which the second-start test relies
        // on. Programs started from different Installations share none of them.
        environment.insert("XDG_RUNTIME_DIR", root_.filePath("runtime"));
        environment.insert("XDG_CONFIG_HOME", root_.filePath("config"));
        environment.insert("HOME", root_.filePath("home"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // The record file is chosen per start, so two processes running at once do not write into
        // the same one.
        environment.insert("FAKE_LOGIC_RECORD", recordPath(record));
        environment.insert("FAKE_LOGIC_CLOSE", close);
        process.setProcessEnvironment(environment);
        // QProcess::start() returns before the program has done its work. Callers have to use
        // finish() or poll the record before they check results.
        process.start(program(), arguments);
    }

private:
    QTemporaryDir root_;
};

// What the fake logic wrote, in order.
class Record {
public:
    // The file is read once, here. A missing file gives an empty record, so a test can poll before
    // the program has created it, but must build a new Record for each look.
    explicit Record(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
            // Only the first '=' splits, so "argument=a=b" gives the key "argument" and the value
            // "a=b". A line without '=' becomes both key and value.
            const qsizetype equals = line.indexOf('=');
            entries_.append({line.left(equals), line.mid(equals + 1)});
        }
    }
    // Repeated keys are kept in file order. The tests use this to compare whole lists of
    // arguments, plugins and links, so an extra or misplaced entry fails too.
    QStringList values(const QString& key) const {
        QStringList found;
        for (const auto& [entryKey, value] : entries_)
            if (entryKey == key) found << value;
        return found;
    }
    // Answers the first value of the key. The marker for a missing line differs from an empty
    // value and from "(unset)", so a failed comparison shows which of them it was.
    QString value(const QString& key) const { return values(key).value(0, "(not recorded)"); }

private:
    QList<std::pair<QString, QString>> entries_;
};

// Waits for the process to end by itself and answers its exit code.
int finish(QProcess& process) {
    if (!process.waitForFinished(kProcessTimeoutMs)) {
        // The second wait reaps the killed process, so its error output is complete when logged
        // and the QProcess is not destroyed while still running.
        process.kill();
        process.waitForFinished(kProcessTimeoutMs);
        qWarning() << "did not end:" << process.readAllStandardError();
        return -1;
    }
    // The exit code means nothing after a crash. Linux exit codes run from 0 to 255, so -1 (did
    // not end) and -2 (crashed) cannot be mistaken for one.
    if (process.exitStatus() != QProcess::NormalExit) return -2;
    return process.exitCode();
}

}  // namespace

class HostProcessTest : public QObject {
    Q_OBJECT

private slots:
    void argumentsReachTheLogicInOrder_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("libgl");
        QTest::newRow("no arguments") << QStringList{} << "(unset)";
        // Either switch makes the program set the variable to "1". The switch itself still reaches
        // the logic, since the test compares the full argument list.
        QTest::newRow("safe mode and a link") << QStringList{"--safe-mode", "tavok://orders/42"} << "1";
        // The switch counts in last place too, and the accented word checks that text outside
        // ASCII arrives unchanged.
        QTest::newRow("software rendering last")
            << QStringList{"x", "café", "--enable-software-rendering"} << "1";
        // Switches match by exact letter case: these two are passed on as plain arguments and
        // leave the variable unset.
        QTest::newRow("other letter case")
            << QStringList{"--Safe-Mode", "--ENABLE-SOFTWARE-RENDERING"} << "(unset)";
    }
    void argumentsReachTheLogicInOrder() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, libgl);
        Installation installation(Installation::Logic::Fake);
        QProcess process;
        installation.start(process, arguments);
        // The program has to end first, because the Record below reads the file only once.
        QCOMPARE(finish(process), 0);
        const Record record(installation.recordPath());
        QCOMPARE(record.values("argument"), arguments);
        QCOMPARE(record.value("libgl"), libgl);
    }

    void logicStartsInTheHiddenMainWindowWithThePlugins() {
        Installation installation(Installation::Logic::Fake);
        QProcess process;
        installation.start(process, {"--safe-mode", "tavok://orders/42"});
        QCOMPARE(finish(process), 0);  // the logic closed the window through its plugin
        namespace names = engine::plugin_names;
        const Record record(installation.recordPath());
        QCOMPARE(record.values("plugin"),
                 QStringList({names::kDeepLinks, names::kCloudDatabase, names::kConnectivity,
                              names::kFileSelector, names::kSignIn, names::kBackendCore, names::kFileStorage,
                              names::kSecureStorage, names::kPrinting, names::kScreenInfo, names::kShare,
                              names::kTray, names::kUrlLauncher, names::kWindowManager}));
        QCOMPARE(record.value("geometry"), QString("10,10 1280x720"));
        QCOMPARE(record.value("title"), QString("tavok"));
        QCOMPARE(record.value("visible"), QString("false"));
        QCOMPARE(record.value("initialLink"), QString("tavok://orders/42"));
    }

    void frameFollowsTheUsersAppTheme_data() {
        QTest::addColumn<QVariant>("appsUseLightTheme");
        QTest::addColumn<QString>("darkFrame");
        QTest::newRow("dark") << QVariant(0) << "true";
        QTest::newRow("light") << QVariant(1) << "false";
        // An invalid QVariant stands for a registry without the value. The test then writes
        // nothing, and the program is expected to leave the frame's theme unset instead of picking
        // one.
        QTest::newRow("not set") << QVariant() << "(unset)";
    }
    void frameFollowsTheUsersAppTheme() {
        QFETCH(QVariant, appsUseLightTheme);
        QFETCH(QString, darkFrame);
        Installation installation(Installation::Logic::Fake);
        if (appsUseLightTheme.isValid())
            QVERIFY(engine::UserRegistry(installation.registryPath())
                        .setValue(R"(Software\Microsoft\Windows\CurrentVersion\Themes\Personalize)",
                                  "AppsUseLightTheme", appsUseLightTheme));
        QProcess process;
        installation.start(process, {});
        QCOMPARE(finish(process), 0);
        QCOMPARE(Record(installation.recordPath()).value("darkFrame"), darkFrame);
    }

    void failsWhenTheLogicCannotStart_data() {
        QTest::addColumn<int>("logic");
        QTest::addColumn<QString>("message");
        QTest::newRow("no logic library") << int(Installation::Logic::Missing) << "missing";
        QTest::newRow("library without the entry") << int(Installation::Logic::WithoutEntry) << "no entry";
    }
    void failsWhenTheLogicCannotStart() {
        QFETCH(int, logic);
        QFETCH(QString, message);
        Installation installation{Installation::Logic(logic)};
        QProcess process;
        installation.start(process, {});
        // A failed start has to end with 1, so neither a crash (-2) nor a hang (-1) passes for it.
        // The message must name the full library path as well as the reason.
        QCOMPARE(finish(process), 1);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(errors.contains(installation.logicLibrary()), qPrintable(errors));
        QVERIFY2(errors.contains(message), qPrintable(errors));
        // No record file means that no logic got as far as writing.
        QVERIFY(!QFile::exists(installation.recordPath()));
    }

    void secondStartHandsItsLinkToTheRunningCopy() {
        Installation installation(Installation::Logic::Fake);
        QProcess first;
        installation.start(first, {}, "on-link", "first.txt");
        // The first copy must be running before the second starts, or the second could become the
        // running one. The macro evaluates the expression again on each try, which reads the file
        // anew.
        QTRY_COMPARE_WITH_TIMEOUT(Record(installation.recordPath("first.txt")).value("started"),
                                  QString("true"), kProcessTimeoutMs);

        QProcess second;
        // With "at-start" and a record of its own, a second copy that wrongly ran the logic would
        // end soon and leave second.txt as evidence, instead of writing into first.txt.
        installation.start(second, {"--safe-mode", "tavok://orders/42"}, "at-start", "second.txt");
        QCOMPARE(finish(second), 0);
        QVERIFY2(!QFile::exists(installation.recordPath("second.txt")), "the second start ran the logic");

        // Comparing the whole list shows that the link arrived once and that "--safe-mode" was not
        // handed over as a link.
        QTRY_COMPARE_WITH_TIMEOUT(Record(installation.recordPath("first.txt")).values("link"),
                                  QStringList{"tavok://orders/42"}, kProcessTimeoutMs);
        // The running copy had been minimised; the hand-over brought it back.
        QCOMPARE(Record(installation.recordPath("first.txt")).value("windowOnLink"),
                 QString("visible restored"));
        // The logic closes its window on that link: the running copy ends cleanly.
        QCOMPARE(finish(first), 0);
    }
};

QTEST_GUILESS_MAIN(HostProcessTest)
#include "tst_host_process.moc"
