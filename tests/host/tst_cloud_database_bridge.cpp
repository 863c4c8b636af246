/*
 * Runs the cloud database bridge against real SQLite files in temporary folders and checks three
 * things: when the file comes into being, for which caller a call is made, and when a listener
 * ends. Tests set a caller uid, await commits and reads as tasks, and record watched streams,
 * whose values arrive through the event loop. A listener's first value is awaited before the
 * caller or the data changes, so that what arrives later can be put down to that change. One test
 * instead shares a running back end between the bridge and an HTTP server.
 */
#include <httplib.h>

#include <QStandardPaths>
#include <QtTest>

#include "tests/support/database_errors.h"

#include "backend/backend_thread.h"
#include "backend/document_store.h"
#include "backend/functions_server.h"
#include "engine/database/database_error.h"
#include "engine/engine.h"
#include "engine/plugins/plugin_names.h"
#include "engine/root_view.h"
#include "host/platform_plugins.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "tests/support/await_task.h"
#include "tests/support/quick_password_cost.h"
#include "tests/support/stream_recorder.h"

using engine::db::WriteKind;
using plugins::CloudDatabaseBridge;
using testing::failureOf;

namespace {

// The uid field equals the document's id. Committed as u1 it goes through, while with no caller
// set the same batch is refused, so one constant serves both outcomes.
const engine::db::Batch kOwnUserDocument{{WriteKind::Set, "users/u1", {{"uid", "u1"}}}};

}  // namespace

// The bridge between the logic and the store: where the file lives, when it
// is opened, and on whose behalf each call is made.
class CloudDatabaseBridgeTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // Test mode sends QStandardPaths to separate test folders. Without it the check on the default
    // file would look at the data of whoever runs the tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void theHostPublishesTheBridgeWithoutOpeningAnything() {
        engine::RootView view;
        engine::Engine engine(engine::EngineProject(QStringLiteral("/nonexistent/data")), &view);
        host::registerPlatformPlugins(engine);
        auto* database = engine.plugin<engine::CloudDatabasePlugin>(engine::plugin_names::kCloudDatabase);
        // The lookup returns the interface, so the cast proves that the concrete bridge was
        // registered. It gives null, and fails here, for another implementation or for none.
        QVERIFY(dynamic_cast<CloudDatabaseBridge*>(database));

        const QString file = CloudDatabaseBridge::defaultDatabaseFile();
        QCOMPARE(file, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                           "/backend/documents.sqlite");
        // Registering the plugins and asking for the path must both leave the disk alone, so the
        // file may not exist even now.
        QVERIFY(!QFileInfo::exists(file));
    }

    void theFileAndItsFolderAreMadeByTheFirstCall() {
        const QString file = dir_.filePath("deep/er/documents.sqlite");
        CloudDatabaseBridge bridge(file);
        bridge.setCallerUid("u1");
        QVERIFY(!QFileInfo::exists(dir_.filePath("deep")));
        // Making an id is no store call: it yields 20 characters and leaves the folder unmade, as
        // the next check shows.
        QCOMPARE(bridge.newDocumentId().size(), 20);
        QVERIFY(!QFileInfo::exists(dir_.filePath("deep")));

        // The first commit has to create both missing levels, deep and deep/er, before the file
        // itself can be made.
        testing::awaitTask(bridge.commit(kOwnUserDocument));
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(testing::awaitTask(bridge.get("users/u1")).data->value("uid"), QVariant("u1"));
    }

    // One bridge goes through three callers without being reopened. The empty uid may not write,
    // u1 may, and u2 may not read what u1 wrote. An empty string from failureOf stands for
    // success.
    void everyCallIsMadeForTheCallerSetLast() {
        CloudDatabaseBridge bridge(dir_.filePath("caller.sqlite"));
        QCOMPARE(bridge.callerUid(), QString());
        QCOMPARE(failureOf(bridge.commit(kOwnUserDocument)), QString("permission-denied"));
        bridge.setCallerUid("u1");
        QCOMPARE(failureOf(bridge.commit(kOwnUserDocument)), QString());
        bridge.setCallerUid("u2");
        QCOMPARE(failureOf(bridge.get("users/u1")), QString("permission-denied"));
    }

    // Nothing keeps reading as the user signed in before.
    void listenersEndWhenTheCallerChanges() {
        CloudDatabaseBridge bridge(dir_.filePath("listeners.sqlite"));
        bridge.setCallerUid("u1");
        testing::awaitTask(bridge.commit(kOwnUserDocument));
        testing::StreamRecorder<engine::db::DocumentSnapshot> asFirst(bridge.watch("users/u1"));
        // The first snapshot shows that the listener is running. Only then does changing the
        // caller test the end of a live listener and not of one still starting.
        QTRY_COMPARE(asFirst.values().size(), size_t(1));
        bridge.setCallerUid("u1");  // the same user again ends nothing
        QVERIFY(!asFirst.done());

        bridge.setCallerUid("u2");
        QTRY_VERIFY(asFirst.done());
        QCOMPARE(asFirst.errors(),
                 std::vector<QString>{QString::fromUtf8(engine::db::CallerChangedError().what())});
        // Nothing was ever written to users/u2, yet its listener gets a first value: an absent
        // document is reported too, not passed over in silence.
        testing::StreamRecorder<engine::db::DocumentSnapshot> asSecond(bridge.watch("users/u2"));
        QTRY_COMPARE(asSecond.values().size(), size_t(1));

        // Back as the first user, a new listener hears a write; the ended one does not.
        bridge.setCallerUid("u1");
        // The rule holds in both directions: going back to u1 ends the listener of u2.
        QTRY_VERIFY(asSecond.done());
        testing::StreamRecorder<engine::db::DocumentSnapshot> again(bridge.watch("users/u1"));
        QTRY_COMPARE(again.values().size(), size_t(1));
        testing::awaitTask(bridge.commit({{WriteKind::Merge, "users/u1", {{"name", "Amel"}}}}));
        // Waiting for the new listener's second value comes first. By then the write has been
        // delivered, so the old listener's count of 1 means it was left out and not merely slow.
        QTRY_COMPARE(again.values().size(), size_t(2));
        QCOMPARE(asFirst.values().size(), size_t(1));
    }

    // Figures are read for the caller set last, and live ones end with its change.
    void aggregatesAreMadeForTheCaller() {
        CloudDatabaseBridge bridge(dir_.filePath("aggregates.sqlite"));
        bridge.setCallerUid("u1");
        testing::awaitTask(bridge.commit({{WriteKind::Set, "users/u1", {{"uid", "u1"}, {"visits", 3}}}}));
        // The filter on the document id narrows the sum to the caller's own document. The visits
        // value 3 therefore comes back as one row holding one figure, 3, in a 64-bit integer.
        const engine::db::AggregateQuery ownVisits{
            {"users", {{engine::db::kDocumentIdField, engine::db::FilterOp::Equal, "u1"}}, {}, {}, {}, {}},
            {{engine::db::AggregateFigure::Kind::Sum, "visits"}},
            {}};
        QCOMPARE(testing::awaitTask(bridge.aggregate(ownVisits)).rows, QList<QVariantList>({{qlonglong(3)}}));

        testing::StreamRecorder<engine::db::AggregateResult> live(bridge.watch(ownVisits));
        QTRY_COMPARE(live.values().size(), size_t(1));
        bridge.setCallerUid("u2");
        QTRY_VERIFY(live.done());
        QCOMPARE(live.errors(),
                 std::vector<QString>{QString::fromUtf8(engine::db::CallerChangedError().what())});
        // The same query that gave 3 for u1 is refused for u2, since it still asks for the
        // document of u1.
        QCOMPARE(failureOf(bridge.aggregate(ownVisits)), QString("permission-denied"));
    }

    void aFileThatIsNoDatabaseFailsEveryCallAndStaysAsItWas() {
        const QString file = dir_.filePath("notes.sqlite");
        QFile notes(file);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        // The line is 36 bytes long, so the file holds 7200. It must not be empty, because SQLite
        // takes an empty file for a new database and would write to it.
        const QByteArray text = QByteArray("These are my notes, not a database.\n").repeated(200);
        notes.write(text);
        notes.close();

        CloudDatabaseBridge bridge(file);
        bridge.setCallerUid("u1");
        // A read, a write and a count are tried in turn, so the failure must be reported again on
        // later calls and not just on the first.
        QCOMPARE(failureOf(bridge.get("users/u1")), QString("unavailable"));
        QCOMPARE(failureOf(bridge.commit(kOwnUserDocument)), QString("unavailable"));
        QCOMPARE(failureOf(bridge.count({"stores/s1/clients", {}, {}, {}, {}, {}})), QString("unavailable"));

        testing::StreamRecorder<engine::db::DocumentSnapshot> watched(
            bridge.watch(QStringLiteral("users/u1")));
        // A stream reports the same trouble by ending with a single error, where a task fails its
        // await.
        QTRY_VERIFY(watched.done());
        QCOMPARE(watched.errors().size(), std::size_t(1));
        QVERIFY2(watched.errors()[0].contains("unavailable"), qPrintable(watched.errors()[0]));

        // The bridge is still alive here. The bytes are compared in full, so even an added header
        // or a changed page would show.
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), text);
    }

    // The functions server works on the back end the bridge uses: a store it
    // deletes over HTTP leaves its owner's profile at once, told to the
    // owner's listener by the commit itself.
    void aStoreDeletedByTheFunctionsServerReachesTheListeners() {
        // Declared first so that it is destroyed last, after the back end and the bridge that use
        // files inside it.
        QTemporaryDir folder;
        const auto backend = backend::startBackend({.documentsFile = folder.filePath("documents.sqlite"),
                                                    .dataFolder = folder.path(),
                                                    .passwordCost = testing::quickPasswordCost()});
        backend::FunctionsServer functions(backend);
        const backend::AccountSession owner =
            backend->call<backend::AccountSession>([](backend::BackendStores& stores) {
                return stores.accounts().signUp("amel@feustop.dz", "secret1");
            });
        backend->call<void>([&](backend::BackendStores& stores) {
            // One batch writes the store with its owner, a product beneath it and the owner's
            // profile naming the store. Deleting the store must then touch all three places.
            stores.documents().commit(
                {{WriteKind::Set, "stores/s1", {{"employees", QVariantMap{{owner.uid, "owner"}}}}},
                 {WriteKind::Set, "stores/s1/products/p1", {{"name", "ABC 6kg"}}},
                 {WriteKind::Set, "users/" + owner.uid, {{"stores", QVariantMap{{"s1", "owner"}}}}}});
        });
        // Built from the running back end instead of a file path, so its listeners hear commits
        // made by the functions server.
        CloudDatabaseBridge bridge(backend);
        bridge.setCallerUid(owner.uid);
        testing::StreamRecorder<engine::db::DocumentSnapshot> profile(bridge.watch("users/" + owner.uid));
        QTRY_COMPARE(profile.values().size(), std::size_t(1));
        QCOMPARE(profile.values()[0].data->value("stores"), QVariant(QVariantMap{{"s1", "owner"}}));

        // Post blocks this thread until the answer is in, so the request has to be served without
        // help from the test's event loop.
        const auto deleted =
            httplib::Client("127.0.0.1", functions.port())
                .Post("/delete_store", {{"Authorization", "Bearer " + owner.idToken.toStdString()}},
                      R"({"store_id": "s1"})", "application/json");
        // The result is false when no HTTP answer came at all, which must be ruled out before the
        // status is read.
        QVERIFY(deleted);
        QCOMPARE(deleted->status, 200);
        // The snapshot needs the event loop, which stood still during the request. The limit is 20
        // seconds in place of the macro's usual 5.
        QTRY_COMPARE_WITH_TIMEOUT(profile.values().size(), std::size_t(2), 20000);
        // The entry s1 is taken out of the map, but the field stays: the value goes from {s1:
        // owner} to an empty map.
        QCOMPARE(profile.values()[1].data->value("stores"), QVariant(QVariantMap()));
        QVERIFY(profile.errors().empty());
        // Documents beneath the store must go with it, not just the store's own document.
        QVERIFY(!backend->call<bool>([](backend::BackendStores& stores) {
            return stores.documents().get("stores/s1/products/p1").has_value();
        }));
    }

    void aListenerEndsWithTheBridge() {
        auto bridge = std::make_unique<CloudDatabaseBridge>(dir_.filePath("closing.sqlite"));
        bridge->setCallerUid("u1");
        testing::awaitTask(bridge->commit(kOwnUserDocument));
        testing::StreamRecorder<engine::db::DocumentSnapshot> watched(
            bridge->watch(QStringLiteral("users/u1")));
        QTRY_COMPARE(watched.values().size(), std::size_t(1));

        // A stream made while the bridge lived, listened to after it is gone, says so.
        const auto later = bridge->watch(QStringLiteral("users/u1"));
        bridge.reset();
        // The stream object outlives the bridge, so listening to it must give one error and no
        // value, instead of waiting for ever.
        testing::StreamRecorder<engine::db::DocumentSnapshot> late(later);
        QTRY_VERIFY(late.done());
        QCOMPARE(late.errors().size(), std::size_t(1));
        QVERIFY(late.values().empty());
        // Cancelling the first one after its store closed is harmless.
        watched.cancel();
        QVERIFY(!watched.isActive());
    }
};

QTEST_MAIN(CloudDatabaseBridgeTest)
#include "tst_cloud_database_bridge.moc"
