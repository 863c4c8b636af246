/*
 * Checks how StoreService settles on a current store from the id kept in the local settings and
 * the memberships of the signed-in user, and how the waits for a first store end. Each test gets
 * its own fixture, to which init adds a second store, "s2". Documents are then changed from
 * outside the app or through a second device, and the effect is read from recorded streams or from
 * the latest stream value. Results arrive asynchronously, so a test first waits for a known number
 * of values and then makes the next change; the counts that follow rest on that base.
 */
#include <QFile>
#include <QtTest>

#include "plugins/cloud_database/cloud_database_bridge.h"
#include "services/database/document_reference.h"
#include "services/store_service.h"
#include "tests/app/services/store_service_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/stream_recorder.h"
#include "utils/file_logger.h"

using OptionalId = std::optional<QString>;
using OptionalStore = std::optional<Store>;

// The current store: which id counts, the live document behind it, and the
// waits the router uses before it is known.
class StoreServiceCurrentTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir logDir;
    std::unique_ptr<testing::StoreServiceFixture> fixture;

    testing::TemporaryBackend& backend() { return *fixture->backend; }

    void commitOutside(const engine::db::Batch& batch) { fixture->commitOutside(batch); }

    QString logText() {
        QFile file(*FileLogger::path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The stream's latest value is an optional inside an optional: the outer one is empty until
    // something has arrived, the inner one when there is no store. Both cases are flattened to "no
    // store" here; knownToHaveNoStore keeps them apart.
    OptionalStore currentStore() { return StoreService::store().value().value_or(std::nullopt); }
    // The services know that there is no current store (not merely nothing yet).
    static bool knownToHaveNoStore() {
        const auto latest = StoreService::store().value();
        return latest && !*latest;
    }

private slots:
    void initTestCase() {
        // The variable is set before the logger starts, so that a path derived from it lies in the
        // temporary folder.
        qputenv("APPDATA", logDir.path().toUtf8());
        FileLogger::init();
    }
    void init() {
        fixture = std::make_unique<testing::StoreServiceFixture>();
        // A second store that only the owner belongs to.
        backend().seedStore("s2", {{fixture->uids["owner"], "owner"}},
                            testing::StoreServiceFixture::storeFields("s2", "Extincteurs Sud"));
    }
    void cleanup() { fixture.reset(); }

    void currentIdNeedsTheUsersMembership_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<OptionalId>("expected");
        QTest::newRow("owner switches to another own store") << "owner"
                                                             << "s2" << OptionalId("s2");
        QTest::newRow("not a member of the chosen store") << "employee"
                                                          << "s2" << OptionalId();
        QTest::newRow("no store chosen") << "owner"
                                         << "" << OptionalId();
        // Store "s1" exists, but this user belongs to no store, so choosing it must still give no
        // id.
        QTest::newRow("user with no stores at all") << "loner"
                                                    << "s1" << OptionalId();
    }
    void currentIdNeedsTheUsersMembership() {
        QFETCH(QString, account);
        QFETCH(QString, chosen);
        QFETCH(OptionalId, expected);
        // Members start from "s1", so the change is visible.
        if (account == "loner") {
            QVERIFY(fixture->signIn(account));
            // The same id is chosen again below, so for this account the answer has to be "none"
            // both before and after.
            StoreService::changeLocalStoreID("s1");
        } else {
            QVERIFY(fixture->signInAs(account));
        }

        StoreService::changeLocalStoreID(chosen);
        QTRY_COMPARE(StoreService::storeIDValue(), expected);
        // The store comes from a document that is loaded after the id is settled, so it gets a
        // wait of its own.
        QTRY_COMPARE(currentStore() ? OptionalId(currentStore()->id) : OptionalId(), expected);
        // The choice stays on this machine even when it gives no current store.
        QCOMPARE(fixture->settings->value("storeID"), chosen.isEmpty() ? QVariant() : QVariant(chosen));
    }

    // Counts the values of the id stream: a new role in the same store must add none, while a
    // store added to the user's map adds one even though the current id stays "s1".
    void aChangedRoleAloneKeepsTheCurrentId() {
        QVERIFY(fixture->signInAs("manager"));
        const QString manager = fixture->uids["manager"];
        testing::StreamRecorder<OptionalId> ids(StoreService::storeID().stream());
        QTRY_COMPARE(ids.values().size(), size_t(1));

        // The role changes on both sides; the store ids of the user stay the same.
        commitOutside({{engine::db::WriteKind::Update, "users/" + manager, {{"stores.s1", "admin"}}},
                       {engine::db::WriteKind::Update, "stores/s1", {{"employees." + manager, "admin"}}}});
        // Waiting until the user stream shows the new role proves that the change has reached this
        // app. Without that wait, the unchanged count below could merely mean that nothing had
        // arrived yet.
        testing::StreamRecorder<std::optional<User>> users(AuthService::userStream().stream());
        QTRY_VERIFY(!users.values().empty() && users.values().back() &&
                    users.values().back()->hasStoreRole("s1") == Role(Role::admin));
        QCOMPARE(ids.values().size(), size_t(1));

        // A new store in the user's map does count as a change.
        backend().seedStore("s3", {{manager, "employee"}},
                            testing::StoreServiceFixture::storeFields("s3", "Nord"));
        QTRY_COMPARE(ids.values().size(), size_t(2));
        QCOMPARE(ids.values().back(), OptionalId("s1"));
        commitOutside({{engine::db::WriteKind::Update, "users/" + manager, {{"stores.s1", "manager"}}},
                       {engine::db::WriteKind::Update, "stores/s1", {{"employees." + manager, "manager"}}}});
    }

    // The recorded values build up step by step: 1 at the start, 2 after the rename, 3 after the
    // deletion, 4 after the rewrite, 5 when the document is unreadable and 6 when it is restored.
    // Each count is awaited before the next step, because an extra or missing value would shift
    // all later ones.
    void storeFollowsItsDocumentLive() {
        QVERIFY(fixture->signInAs("employee"));
        testing::StreamRecorder<OptionalStore> stores(StoreService::store().stream());
        QTRY_COMPARE(stores.values().size(), size_t(1));

        // A field the store model does not read changes nothing it holds: no new value.
        commitOutside({{engine::db::WriteKind::Update, "stores/s1", {{"note", "unused"}}}});
        // If the note had given a value of its own, that value would be the second one and would
        // still carry the old name, so the name check below would fail.
        commitOutside({{engine::db::WriteKind::Update, "stores/s1", {{"name", "Feu Stop Oran"}}}});
        QTRY_COMPARE(stores.values().size(), size_t(2));
        QCOMPARE(stores.values().back()->name, QString("Feu Stop Oran"));

        // Deleted while watched: absent; written again: present.
        const QVariantMap stored = *testing::awaitTask(StoreService::db().doc("stores/s1").get()).data;
        commitOutside({{engine::db::WriteKind::Delete, "stores/s1", {}}});
        QTRY_COMPARE(stores.values().size(), size_t(3));
        QVERIFY(!stores.values().back());
        commitOutside({{engine::db::WriteKind::Set, "stores/s1", stored}});
        QTRY_COMPARE(stores.values().size(), size_t(4));
        QCOMPARE(stores.values().back()->name, QString("Feu Stop Oran"));

        // A document that is no store counts as none.
        commitOutside({{engine::db::WriteKind::Update, "stores/s1", {{"email", 42}}}});
        QTRY_COMPARE(stores.values().size(), size_t(5));
        QVERIFY(!stores.values().back());
        commitOutside({{engine::db::WriteKind::Set, "stores/s1", stored}});
        QTRY_COMPARE(stores.values().size(), size_t(6));
        QVERIFY(stores.values().back().has_value());
    }

    void aSaveOnAnotherComputerReachesTheCurrentStore() {
        QVERIFY(fixture->signInAs("employee"));
        testing::Device& office = backend().addDevice();
        office.signIn(fixture->emails["owner"]);
        // Starts from the employee's copy, so the merge changes the name and writes the other
        // fields back as they were.
        Store renamed = *currentStore();
        renamed.name = "Feu Stop Alger";
        // The owner's computer saves through its own connection.
        auto saving = Database(office.database())
                          .doc("stores/s1")
                          .set(renamed.json().toMap(), DocumentReference::SetMode::Merge);
        testing::awaitTask(std::move(saving));
        QTRY_COMPARE(currentStore() ? currentStore()->name : QString(), QString("Feu Stop Alger"));
        // The owner's sign-in belongs to the other device and must not replace the user signed in
        // here.
        QCOMPARE(AuthService::uid(), fixture->uids["employee"]);
    }

    // Signing out clears the remembered id as well as the current store, unlike a choice that the
    // user's memberships do not support, which stays in the settings.
    void signOutLeavesNoStore() {
        QVERIFY(fixture->signInAs("admin"));
        testing::awaitTask(AuthService::signOut());
        QTRY_VERIFY(knownToHaveNoStore());
        QCOMPARE(StoreService::storeIDValue(), OptionalId());
        QCOMPARE(fixture->settings->value("storeID"), QVariant());
    }

    // With a store already known, the wait ends without suspending, which the "(sync)" log line
    // shows.
    void firstStoreAnswersAtOnceWhenThereIsOne() {
        QVERIFY(fixture->signInAs("employee"));
        const OptionalStore store = testing::awaitTask(StoreService::firstStore());
        QVERIFY(store);
        QCOMPARE(store->id, QString("s1"));
        QVERIFY(logText().contains("StoreService.firstStore started"));
        QVERIFY(logText().contains("StoreService.firstStore done (sync)"));
    }

    void firstStoreWaitsForTheStore() {
        QVERIFY(fixture->signInAs("employee"));
        StoreService::changeLocalStoreID("");
        QTRY_VERIFY(knownToHaveNoStore());
        // The wait begins while there is known to be no store, so it has to be answered by the
        // later change and takes the "(async)" path. The argument is in seconds.
        auto waiting = StoreService::firstStore(5);
        StoreService::changeLocalStoreID("s1");
        const OptionalStore store = testing::awaitTask(std::move(waiting));
        QVERIFY(store);
        QCOMPARE(store->id, QString("s1"));
        QVERIFY(logText().contains("StoreService.firstStore done (async)"));
    }

    void firstStoreGivesUpAfterItsWait() {
        QVERIFY(fixture->signInAs("employee"));
        StoreService::changeLocalStoreID("");
        QTRY_VERIFY(knownToHaveNoStore());
        QElapsedTimer clock;
        clock.start();
        const OptionalStore store = testing::awaitTask(StoreService::firstStore(1));
        QVERIFY(!store);
        // One second was asked for, so giving up earlier than 1000 ms would cut the wait short.
        // The result is an empty store, not an exception; the reason goes to the log.
        QVERIFY(clock.elapsed() >= 1000);
        QVERIFY(logText().contains("StoreService.firstStore error: No matching value within 1000 ms"));
    }

    void firstStoreIdComesFromTheLocalSettings_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<OptionalId>("expected");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("stored") << QVariant("s2") << OptionalId("s2")
                                << "StoreService.firstStoreIDFromStore done: s2";
        QTest::newRow("none") << QVariant() << OptionalId()
                              << "StoreService.firstStoreIDFromStore done: null";
    }
    void firstStoreIdComesFromTheLocalSettings() {
        QFETCH(QVariant, stored);
        QFETCH(OptionalId, expected);
        QFETCH(QString, logLine);
        // Nobody is signed in by this test: the id is taken from the settings as it stands, with
        // no membership behind it.
        fixture->settings->setValue("storeID", stored);
        QCOMPARE(testing::awaitTask(StoreService::firstStoreIDFromStore()), expected);
        QVERIFY(logText().contains("StoreService.firstStoreIDFromStore started"));
        QVERIFY(logText().contains(logLine));
    }

    // Unlike the current store, which turns an unreadable document into "no store", a stream asked
    // for by id passes the failure on as an error and adds no value.
    void storeStreamByIdReportsAnUnreadableDocument() {
        QVERIFY(fixture->signInAs("owner"));
        testing::StreamRecorder<OptionalStore> stores(StoreService::getStoreStream("s2"));
        QTRY_COMPARE(stores.values().size(), size_t(1));
        QCOMPARE(stores.values().front()->name, QString("Extincteurs Sud"));
        commitOutside({{engine::db::WriteKind::Update, "stores/s2", {{"type", 7}}}});
        QTRY_COMPARE(stores.errors().size(), size_t(1));
        QCOMPARE(stores.values().size(), size_t(1));
        commitOutside({{engine::db::WriteKind::Update, "stores/s2", {{"type", "fire"}}}});
    }

    void getUserReadsAProfile() {
        QVERIFY(fixture->signInAs("owner"));
        const std::optional<User> fellow =
            testing::awaitTask(StoreService::getUser(fixture->uids["carrier"]));
        QVERIFY(fellow);
        // The role is looked up per store: the profile says carrier for "s1".
        QCOMPARE(fellow->hasStoreRole("s1"), std::optional<Role>(Role::carrier));
        // A profile this user has no business reading is refused by the back end.
        QCOMPARE(testing::failureOf(StoreService::getUser("someone-else")), QString("permission-denied"));
    }
};

QTEST_GUILESS_MAIN(StoreServiceCurrentTest)
#include "tst_store_service_current.moc"
