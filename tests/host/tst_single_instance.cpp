#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSysInfo>
#include <QtTest>

#include "host/single_instance.h"

class SingleInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir runtimeDir_;

    QString socketPath(const QString& name) const { return runtimeDir_.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(runtimeDir_.isValid()); }

    void nameLiesInTheRuntimeFolder() {
        qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toUtf8());
        QFile::setPermissions(runtimeDir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(host::SingleInstance::defaultServerName(),
                 runtimeDir_.path() + "/TavokQuilmHostWindow-tavok");
    }

    // Two starts at the same moment, again and again: the one that takes the
    // lock runs and gets the other's link; the other hands it over and ends.
    void twoStartsAtOnceLeaveOneRunningCopy() {
        for (int round = 0; round < 25; ++round) {
            const QString socket = socketPath(QStringLiteral("race-%1").arg(round));
            const QString lock = runtimeDir_.filePath(QStringLiteral("backend-%1/running.lock").arg(round));
            QProcess first, second;
            first.start(PROBE, {socket, lock, "tavok://first", "10000"});
            second.start(PROBE, {socket, lock, "tavok://second", "10000"});
            QVERIFY(first.waitForFinished(15000) && second.waitForFinished(15000));
            const QString a = QString::fromUtf8(first.readAllStandardOutput()).trimmed();
            const QString b = QString::fromUtf8(second.readAllStandardOutput()).trimmed();
            const QSet<QString> outcomes{a, b};
            const bool firstRan = a.startsWith("running");
            QVERIFY2(outcomes == (QSet<QString>{firstRan ? "running\nreceived tavok://second" : "handed",
                                                firstRan ? "handed" : "running\nreceived tavok://first"}),
                     qPrintable(QStringLiteral("round %1: %2 | %3").arg(round).arg(a, b)));
        }
    }

    // A lock left by a copy that ended without releasing it does not keep
    // the next start from running; a live holder does.
    void aLockIsHeldOnlyByALiveCopy() {
        const QString lock = runtimeDir_.filePath("held/running.lock");
        {
            host::SingleInstance running(socketPath("held"), lock);
            QVERIFY(running.claim());
            host::SingleInstance later(socketPath("held"), lock);
            QVERIFY(!later.claim());
        }
        // A lock file naming a process that is gone.
        QVERIFY(QDir().mkpath(runtimeDir_.filePath("dead")));
        QFile dead(runtimeDir_.filePath("dead/running.lock"));
        QVERIFY(dead.open(QIODevice::WriteOnly));
        dead.write("999999999\ntavok\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        dead.close();
        host::SingleInstance next(socketPath("dead"), dead.fileName());
        QVERIFY(next.claim());
    }

    void noRunningCopyTakesNoHandOver() {
        host::SingleInstance later(socketPath("nobody"));
        QVERIFY(!later.handOver("tavok://orders/42"));
    }

    void runningCopyReceivesTheLink_data() {
        QTest::addColumn<QString>("link");
        QTest::newRow("link") << "tavok://orders/42?tab=items";
        QTest::newRow("non-ASCII") << "tavok://clients/طلب";
        QTest::newRow("no link: the window still comes forward") << "";
    }
    void runningCopyReceivesTheLink() {
        QFETCH(QString, link);
        host::SingleInstance running(socketPath("running"));
        QVERIFY(running.listen());
        QSignalSpy received(&running, &host::SingleInstance::handOverReceived);

        host::SingleInstance later(socketPath("running"));
        QVERIFY(later.handOver(link));
        QVERIFY(received.wait(5000));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.front().front().toString(), link);
    }

    // A copy that crashed leaves its socket file behind; the next start must
    // still become the running copy.
    void staleSocketIsReplaced() {
        QFile stale(socketPath("stale"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        host::SingleInstance next(socketPath("stale"));
        QVERIFY(!next.handOver("tavok://x"));
        QVERIFY(next.listen());
        host::SingleInstance later(socketPath("stale"));
        QSignalSpy received(&next, &host::SingleInstance::handOverReceived);
        QVERIFY(later.handOver("tavok://x"));
        QVERIFY(received.wait(5000));
    }

    void nonLinkPayloadIsNotPassedOn_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("passedOn");  // null: nothing passed on
        QTest::newRow("invalid UTF-8 becomes empty") << QByteArray("tavok://caf\xe9") << "";
        // Larger than the socket's buffers, so the peer is still writing when it is cut off.
        QTest::newRow("oversized is dropped") << QByteArray(4 * 1024 * 1024, 'a') << QString();
    }
    void nonLinkPayloadIsNotPassedOn() {
        QFETCH(QByteArray, payload);
        QFETCH(QString, passedOn);
        host::SingleInstance running(socketPath("payload"));
        QVERIFY(running.listen());
        QSignalSpy received(&running, &host::SingleInstance::handOverReceived);

        QLocalSocket peer;
        peer.connectToServer(socketPath("payload"));
        QVERIFY(peer.waitForConnected(5000));
        peer.write(payload);
        peer.disconnectFromServer();
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);

        // A proper hand-over afterwards: the peer's payload, if passed on at
        // all, has been read by the time both have arrived.
        host::SingleInstance later(socketPath("payload"));
        QVERIFY(later.handOver("tavok://after"));
        QStringList expected{"tavok://after"};
        if (!passedOn.isNull()) expected << passedOn;
        QTRY_COMPARE(received.size(), expected.size());
        QStringList links;
        for (const QList<QVariant>& arguments : received) links << arguments.front().toString();
        links.sort();
        expected.sort();
        QCOMPARE(links, expected);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
