/*
 * Checks the mapping from the system's reachability to the engine's connection state, one table
 * row for each of five values. The mapping is a static function, so no watcher is created and no
 * real network is consulted.
 */
#include <QtTest>

#include "plugins/connectivity/connectivity_watcher.h"

using engine::ConnectivityState;
using Reachability = QNetworkInformation::Reachability;

class ConnectivityWatcherTest : public QObject {
    Q_OBJECT

private slots:
    // Only a network known to be down holds requests back.
    void readsTheSystemReachability_data() {
        QTest::addColumn<Reachability>("reachability");
        QTest::addColumn<ConnectivityState>("state");
        // Unknown counts as connected, so a system that cannot tell its state is not treated as
        // offline.
        QTest::newRow("unknown") << Reachability::Unknown << ConnectivityState::Connected;
        QTest::newRow("disconnected") << Reachability::Disconnected << ConnectivityState::None;
        // Local and Site count as connected too, although neither promises a way to the internet.
        QTest::newRow("local") << Reachability::Local << ConnectivityState::Connected;
        QTest::newRow("site") << Reachability::Site << ConnectivityState::Connected;
        QTest::newRow("online") << Reachability::Online << ConnectivityState::Connected;
    }
    void readsTheSystemReachability() {
        QFETCH(Reachability, reachability);
        QFETCH(ConnectivityState, state);
        QCOMPARE(plugins::ConnectivityWatcher::stateOf(reachability), state);
    }
};

QTEST_GUILESS_MAIN(ConnectivityWatcherTest)
#include "tst_connectivity_watcher.moc"
