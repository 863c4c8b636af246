#include <QDBusConnection>
#include <QtTest>

#include "tests/support/fake_screen_saver.h"
#include "tests/support/private_bus.h"

// The real program with the real logic: it starts, writes its log and keeps
// the screen awake, and a second start hands over without touching the
// running copy's log.
class AppStartTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    testing::PrivateBus bus_;
    QString busAddress_;
    testing::FakeScreenSaver screenSaver_;

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("APPDATA", home_.path());
        env.insert("HOME", home_.path());
        env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        env.insert("XDG_DATA_HOME", home_.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", home_.filePath("runtime"));
        env.insert("TAVOK_DEPLOYMENT_FILE", home_.filePath("deployment.ini"));
        env.insert("TAVOK_SECURE_STORAGE", "file");
        env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
        return env;
    }

    // Where the embedded back end keeps its accounts, once it has started.
    QString accountsFile() const {
        QDirIterator files(home_.path(), {"accounts.sqlite"}, QDir::Files, QDirIterator::Subdirectories);
        return files.hasNext() ? files.next() : QString();
    }

    QStringList logLines() const {
        QFile file(home_.filePath("tavok_crash_debug_log.txt"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void startsLogsAndHandsOverASecondStart() {
        QVERIFY(home_.isValid());
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
        busAddress_ = bus_.start(daemon);
        QVERIFY2(!busAddress_.isEmpty(), "the private bus did not start");
        QDBusConnection service = QDBusConnection::connectToBus(busAddress_, QStringLiteral("screen-saver"));
        QVERIFY(service.registerObject(testing::FakeScreenSaver::kObject, &screenSaver_,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(testing::FakeScreenSaver::kService));
        QVERIFY(QDir(home_.path()).mkpath("runtime"));
        QFile::setPermissions(home_.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Any free port for the functions: the deployment's own may be taken by another test.
        QFile deployment(home_.filePath("deployment.ini"));
        QVERIFY(deployment.open(QIODevice::WriteOnly));
        deployment.write("[functions]\nport=0\n");
        deployment.close();

        QProcess first;
        first.setProcessEnvironment(environment());
        first.start(TAVOK_PROGRAM, {});
        QVERIFY2(first.waitForStarted(), qPrintable(first.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(logLines().size() >= 2, 20000);
        const QStringList lines = logLines().mid(0, 2);
        const QString stamp = QStringLiteral(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})?)");
        QVERIFY2(QRegularExpression("^--- App Launched at " + stamp + " ---$").match(lines[0]).hasMatch(),
                 qPrintable(lines[0]));
        QVERIFY2(QRegularExpression("^\\[" + stamp + "\\] Starting runMain$").match(lines[1]).hasMatch(),
                 qPrintable(lines[1]));
        // The start-up sequence started the embedded back end and the app,
        // whose router sends a visitor to the sign-in page.
        QTRY_VERIFY_WITH_TIMEOUT(!accountsFile().isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(logLines().filter("gaurd eval: loggedIn => {/signIn}").size() > 0, 20000);
        const QList<testing::FakeScreenSaver::Call> held = screenSaver_.calls();
        QCOMPARE(held.size(), 1);
        QCOMPARE(held[0], testing::FakeScreenSaver::inhibit(held[0].cookie, "Tavok Quilm"));

        QProcess second;
        second.setProcessEnvironment(environment());
        second.start(TAVOK_PROGRAM, {"tavok://orders/42"});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The running copy's log was not started again by the second copy.
        QCOMPARE(logLines().mid(0, 2), lines);
        QCOMPARE(logLines().filter("App Launched").size(), 1);
        QCOMPARE(first.state(), QProcess::Running);

        first.terminate();
        QVERIFY(first.waitForFinished(20000));
    }
};

QTEST_GUILESS_MAIN(AppStartTest)
#include "tst_start.moc"
