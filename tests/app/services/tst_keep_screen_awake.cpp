/*
 * Checks the screen-awake service against a fake screen saver on a private D-Bus daemon by
 * comparing the calls the fake recorded with the ones expected. Two named connections to that one
 * bus play two programs: the first publishes the fake, the second is handed to the object under
 * test. initTestCase has to run before the app services touch D-Bus, because it points the session
 * bus address at the private daemon. The tests share one fake and its record, so cleanup puts both
 * back to their starting state after each of them.
 */
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>
#include <memory>

#include "services/app_services.h"
#include "services/keep_screen_awake.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_screen_saver.h"
#include "tests/support/private_bus.h"

using namespace testing;

// The screen saver answers on a thread of its own, as a service in another
// program would, so that the app may wait for it without a running loop (at exit).
class KeepScreenAwakeTest : public QObject {
    Q_OBJECT

    PrivateBus bus_;
    QString address_;
    QThread serviceThread_;
    FakeScreenSaver* screenSaver_ = nullptr;

    // Both accessors look up a connection by the name initTestCase opened it under. Before that
    // has run, Qt returns a disconnected connection for an unknown name instead of opening one.
    QDBusConnection serviceBus() const { return QDBusConnection(QStringLiteral("keep-awake-service")); }
    QDBusConnection appBus() const { return QDBusConnection(QStringLiteral("keep-awake-app")); }

    // The cookie is picked on the service's side, so a test reads it from a recorded call and
    // passes it in here to build the call it expects.
    static FakeScreenSaver::Call inhibit(uint cookie) {
        return FakeScreenSaver::inhibit(cookie, "Tavok Quilm");
    }
    static FakeScreenSaver::Call unInhibit(uint cookie) { return FakeScreenSaver::unInhibit(cookie); }

private slots:
    void initTestCase() {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        // A skip in initTestCase skips the test functions of the whole class, so a machine without
        // the daemon reports skips, not failures.
        if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
        address_ = bus_.start(daemon);
        QVERIFY2(!address_.isEmpty(), "the private bus did not start");
        // The app's session bus is this one: set before anything opens it.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());

        // Made without a parent, because moveToThread refuses an object that has one.
        screenSaver_ = new FakeScreenSaver;
        screenSaver_->moveToThread(&serviceThread_);
        // Deletions posted as a thread finishes are still carried out in it, so the fake is
        // destroyed where it lives once cleanupTestCase has stopped the thread.
        connect(&serviceThread_, &QThread::finished, screenSaver_, &QObject::deleteLater);
        serviceThread_.start();
        QDBusConnection service =
            QDBusConnection::connectToBus(address_, QStringLiteral("keep-awake-service"));
        QVERIFY(service.isConnected());
        // The object is exported before the name is claimed, so a caller that can see the name
        // also finds the object behind it.
        QVERIFY(
            service.registerObject(FakeScreenSaver::kObject, screenSaver_, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(FakeScreenSaver::kService));
        QVERIFY(QDBusConnection::connectToBus(address_, QStringLiteral("keep-awake-app")).isConnected());
    }
    void cleanupTestCase() {
        serviceThread_.quit();
        serviceThread_.wait();
    }
    void cleanup() {
        screenSaver_->setSilent(false);
        // The "no service" row gives the name up and the later tests need it back. It is claimed
        // here only when it is missing.
        if (!serviceBus().interface()->isServiceRegistered(FakeScreenSaver::kService))
            QVERIFY(serviceBus().registerService(FakeScreenSaver::kService));
        screenSaver_->forget();
    }

    // The start-up's step on the app's session bus, and the end of the app's
    // services at exit.
    void startUpHoldsTheScreenOnceAndExitReleasesIt() {
        auto services = std::make_unique<AppServices>();
        awaitTask(services->keepScreenAwake().enable());
        // A second enable while the hold stands must not ask again: a second cookie would show up
        // as a second recorded call.
        awaitTask(services->keepScreenAwake().enable());
        QVERIFY(services->keepScreenAwake().enabled());
        const QList<FakeScreenSaver::Call> held = screenSaver_->calls();
        QCOMPARE(held.size(), 1);
        QCOMPARE(held[0], inhibit(held[0].cookie));

        // The comparison below does not retry, so the release has to be on record by the time the
        // destructor returns.
        services.reset();
        QCOMPARE(screenSaver_->calls(), QList({held[0], unInhibit(held[0].cookie)}));
    }

    // Each new hold gets the screen saver's new cookie, and each release gives back its own.
    void aReleaseGivesBackItsOwnCookie() {
        KeepScreenAwake awake(appBus());
        awaitTask(awake.enable());
        awake.release();
        // This release has nothing left to give back. The five calls enable, release, release,
        // enable, release therefore leave four records, not five.
        awake.release();
        awaitTask(awake.enable());
        QVERIFY(awake.enabled());
        awake.release();
        QVERIFY(!awake.enabled());
        const QList<FakeScreenSaver::Call> calls = screenSaver_->calls();
        QCOMPARE(calls.size(), 4);
        const uint first = calls[0].cookie, second = calls[2].cookie;
        QVERIFY(first != second);
        QCOMPARE(calls, QList({inhibit(first), unInhibit(first), inhibit(second), unInhibit(second)}));
    }

    // A release while the screen saver has not answered yet gives the late answer back.
    void aLateAnswerIsGivenBack() {
        auto awake = std::make_unique<KeepScreenAwake>(appBus());
        // The coroutine starts as soon as it is called and runs to its first wait, so the request
        // is under way when the next line destroys the object that made it.
        QCoro::Task<> asking = awake->enable();
        awake.reset();
        awaitTask(std::move(asking));
        // The record is polled because the give-back may reach the service's thread a little after
        // the task has ended.
        QTRY_COMPARE(screenSaver_->calls().size(), 2);
        const uint cookie = screenSaver_->calls()[0].cookie;
        QCOMPARE(screenSaver_->calls(), QList({inhibit(cookie), unInhibit(cookie)}));
    }

    // The first column picks the branch the test takes, the second is the part of the log line
    // that tells the three failures apart.
    void withoutAScreenSaverItLogsAndGoesOn_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no bus") << "no bus"
                                << "no session bus";
        QTest::newRow("no screen saver on the bus") << "no service"
                                                    << "ServiceUnknown";
        QTest::newRow("a screen saver that never answers") << "silent"
                                                           << "NoReply";
    }
    void withoutAScreenSaverItLogsAndGoesOn() {
        QFETCH(QString, situation);
        QFETCH(QString, logged);
        QDBusConnection bus = appBus();
        // The connection needs a name of its own: connectToBus returns the existing connection
        // when the name is already in use.
        if (situation == "no bus")
            bus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/keep-awake-bus"),
                                                QStringLiteral("keep-awake-nowhere"));
        if (situation == "no service") QVERIFY(serviceBus().unregisterService(FakeScreenSaver::kService));
        if (situation == "silent") screenSaver_->setSilent(true);
        // An ignored message that does not arrive fails the test, so this also demands the log
        // line.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("Keep-screen-awake is not available: .*" + logged));

        // The 300 ms limit keeps the row with the silent screen saver short.
        KeepScreenAwake awake(bus, std::chrono::milliseconds(300));
        awaitTask(awake.enable());
        QVERIFY(!awake.enabled());
        awake.release();
        // An empty record shows that release() sent nothing, since no cookie was obtained.
        QCOMPARE(screenSaver_->calls(), QList<FakeScreenSaver::Call>());
    }
};

QTEST_MAIN(KeepScreenAwakeTest)
#include "tst_keep_screen_awake.moc"
