/*
 * Checks writes and deletions of whole stores by signing in through a fixture, calling
 * StoreService and then reading the stored documents back from the back end. Permission can fail
 * at two points, and the tests tell them apart by text: "no permission" comes from the service's
 * own check, "permission-denied" from the back end. An empty failure text stands for success, so
 * one column of a data table drives both the expected error and whether the documents should have
 * changed. The deletion tests also look at the chosen store in the settings and at the banners,
 * and some of them replace the cloud functions with a scripted server.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "interceptors/cloud_functions_middleware.h"
#include "services/database/document_reference.h"
#include "services/store_service.h"
#include "tests/app/services/store_service_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_cloud_functions.h"

using OptionalStore = std::optional<Store>;
using Answer = testing::FakeCloudFunctions::Answer;

// Saving and deleting whole stores, with the rights each needs.
class StoreServiceWritesTest : public QObject {
    Q_OBJECT

private:
    // Set only between init() and cleanup(). Qt Test calls the _data functions outside that span,
    // so they must not touch it.
    std::unique_ptr<testing::StoreServiceFixture> fixture;
    // Belongs to the test object, not the fixture, so it keeps counting across tests and rows and
    // no seeded id repeats within a run.
    int storesMade = 0;

    // Folds two cases into nullopt: the stream has delivered nothing yet, or it has delivered "no
    // store". Tests that dereference the result do so after a sign-in they have verified.
    OptionalStore currentStore() { return StoreService::store().value().value_or(std::nullopt); }

    // A store of its own for a test that changes it: the owner and an employee.
    QString seedOwnStore() {
        // The count is raised first, so the first store is "d1", named "Store d1".
        const QString id = QStringLiteral("d%1").arg(++storesMade);
        fixture->backend->seedStore(
            id, {{fixture->uids["owner"], "owner"}, {fixture->uids["employee"], "employee"}},
            testing::StoreServiceFixture::storeFields(id, "Store " + id));
        return id;
    }

    // Reads the user's own record in the back end, not the app's copy. A missing user gives an
    // empty list, and the ids come out in ascending key order, which makes value(0) a stable
    // choice.
    QStringList storeIdsOf(const QString& account) {
        const auto user = fixture->storedDocument("users/" + fixture->uids[account]);
        return user ? user->value("stores").toMap().keys() : QStringList();
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so a row does not
    // see the sign-in of the one before.
    void init() { fixture = std::make_unique<testing::StoreServiceFixture>(); }
    // Runs even after a failed check. Without it, the assignment in init() would build the new
    // fixture while the old one was still alive.
    void cleanup() { fixture.reset(); }

    void updateStoreNeedsAdminRights_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("acceptInvite");
        QTest::addColumn<QString>("failure");
        QTest::newRow("owner") << "owner" << false << "";
        QTest::newRow("admin") << "admin" << false << "";
        QTest::newRow("manager") << "manager" << false << "no permission";
        QTest::newRow("employee") << "employee" << false << "no permission";
        // The invitation flag skips our check; the back end still judges the write.
        QTest::newRow("employee recording an invitation") << "employee" << true << "permission-denied";
    }
    // Renames the store as the given role, then compares the outcome with the name left in the
    // back end.
    void updateStoreNeedsAdminRights() {
        QFETCH(QString, role);
        QFETCH(bool, acceptInvite);
        QFETCH(QString, failure);
        QVERIFY(fixture->signInAs(role));
        // The suffix keeps the two employee rows apart: "Renamed by employee" and "Renamed by
        // employee (invite)".
        const QString name = "Renamed by " + role + (acceptInvite ? " (invite)" : "");
        const Store renamed = currentStore()->copyWith({.name = name});

        QCOMPARE(testing::failureOf(StoreService::updateStore(renamed, acceptInvite)), failure);
        // Works in both directions: the new name must be there when no failure is expected, and
        // must be absent when the write is refused.
        QCOMPARE(fixture->storedDocument("stores/s1")->value("name").toString() == name, failure.isEmpty());
    }

    void theBackEndRefusesAStoreWriteThatSkipsOurCheck() {
        QVERIFY(fixture->signInAs("manager"));
        // Writes to the document directly, past updateStore(), so the refusal can come only from
        // the back end's rules.
        auto writing = StoreService::db().doc("stores/s1").update({{"name", "Taken over"}});
        QCOMPARE(testing::failureOf(std::move(writing)), QString("permission-denied"));
        QVERIFY(fixture->storedDocument("stores/s1")->value("name") != QVariant("Taken over"));
    }

    void aNewStoreIsStampedWithTheServersTimeOnce() {
        QVERIFY(fixture->signInAs("owner"));
        const QString owner = fixture->uids["owner"];
        const QString id = StoreService::newStoreID();
        QCOMPARE(id.size(), 20);
        // The first step of creating a store: the owner's own document names it.
        testing::awaitTask(StoreService::db().doc("users/" + owner).update({{"stores." + id, "owner"}}));
        // The user stream catches up some time after the write. The save below waits until the
        // app's own user holds the role for the new store.
        QTRY_VERIFY(AuthService::userStream().value().value_or(std::nullopt)->hasStoreRole(id));

        const engine::DateTime before = engine::DateTime::now();
        // A date that the first save must replace. Were 2020 stored as given, the comparison with
        // the time taken just before the save would fail.
        const engine::DateTime longAgo = engine::DateTime::utc(2020, 1, 1);
        Store created{.id = id,
                      .name = "Nouveau",
                      .currency = "DZD",
                      .email = "nouveau@feu-stop.dz",
                      .type = "fire",
                      .createdAt = longAgo,
                      .employees = {{owner, Role::owner}}};
        testing::awaitTask(StoreService::updateStore(created));
        const Store first = Store::fromJson(*fixture->storedDocument("stores/" + id));
        QVERIFY(first.createdAt.microsecondsSinceEpoch() >= before.microsecondsSinceEpoch());

        // Later saves keep the date the store carries.
        const engine::DateTime carried = engine::DateTime::utc(2021, 6, 1);
        // Differs from both 2020 and the time of the first save, so the stored value shows which
        // date was kept. The copy is made from this object, not from the stored one, and so
        // carries 2021.
        created.createdAt = carried;
        testing::awaitTask(StoreService::updateStore(created.copyWith({.name = "Nouveau Oran"})));
        const Store second = Store::fromJson(*fixture->storedDocument("stores/" + id));
        QCOMPARE(second.createdAt.microsecondsSinceEpoch(), carried.microsecondsSinceEpoch());
        QCOMPARE(second.name, QString("Nouveau Oran"));
    }

    // A new store and its owner's record of it are written together: a
    // refused store leaves no membership of a store that does not exist.
    void aStoreIsCreatedWithItsOwnersRecordOrNotAtAll_data() {
        QTest::addColumn<bool>("otherMember");
        QTest::addColumn<QString>("failure");
        QTest::newRow("the creator as its only owner") << false << "";
        QTest::newRow("another member named too") << true << "permission-denied";
    }
    // The store and the user's record are read separately, and both must agree with the one
    // expected outcome.
    void aStoreIsCreatedWithItsOwnersRecordOrNotAtAll() {
        QFETCH(bool, otherMember);
        QFETCH(QString, failure);
        QVERIFY(fixture->signIn("loner"));
        const QString id = StoreService::newStoreID();
        Store store = Store::empty(id, QString("DZD"));
        // Turns the otherwise acceptable store into one that names a second member, the only
        // difference between the two rows.
        if (otherMember) store.employees.insert_or_assign(fixture->uids["employee"], Role::employee);

        QCOMPARE(testing::failureOf(StoreService::createStore(store)), failure);
        const bool written = failure.isEmpty();
        QCOMPARE(storeIdsOf("loner").contains(id), written);
        const auto stored = fixture->storedDocument("stores/" + id);
        QCOMPARE(stored.has_value(), written);
        // A refused store has no document, so the optional may be dereferenced only when the write
        // went through.
        if (written)
            QCOMPARE(stored->value("employees").toMap().value(fixture->uids["loner"]), QVariant("owner"));
    }

    // A store save and the saver's record of the membership: both or neither.
    void aStoreSaveIsOneWrite_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("promoteSelf");
        QTest::addColumn<QString>("failure");
        QTest::newRow("the owner renames") << "owner" << false << "";
        QTest::newRow("an admin renames") << "admin" << false << "";
        QTest::newRow("a manager renames") << "manager" << false << "no permission";
        QTest::newRow("an admin who records themself as owner") << "admin" << true << "permission-denied";
    }
    void aStoreSaveIsOneWrite() {
        QFETCH(QString, role);
        QFETCH(bool, promoteSelf);
        QFETCH(QString, failure);
        QVERIFY(fixture->signInAs(role));
        const QString uid = fixture->uids[role];
        const QString name = "Renamed by " + role;
        Store renamed = currentStore()->copyWith({.name = name});
        // Starts as the role already on record, so an ordinary rename leaves the membership
        // unchanged.
        Role saved = *Role::fromString(role);
        // Our check reads the store's side only; the back end judges the record.
        if (promoteSelf) saved = Role::owner;

        QCOMPARE(testing::failureOf(StoreService::saveStore(renamed, saved)), failure);
        const QVariantMap store = *fixture->storedDocument("stores/s1");
        QCOMPARE(store.value("name").toString() == name, failure.isEmpty());
        // Compared with the starting role in all rows. For the admin who tries to become owner,
        // both the store and the user's record must still say "admin".
        QCOMPARE(store.value("employees").toMap().value(uid), QVariant(role));
        QCOMPARE(fixture->storedDocument("users/" + uid)->value("stores").toMap().value("s1"),
                 QVariant(role));
    }

    void deleteStoreRefusals_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<QString>("failure");
        QTest::newRow("not the current store")
            << "owner"
            << "s2"
            << "no permission, not your store, only owner can delete store";
        QTest::newRow("not the owner") << "admin"
                                       << "s1"
                                       << "no permission, only owner can delete store";
    }
    // These refusals arrive as a failure of the call itself. The chosen store stays as it was and
    // no banner is shown, unlike a deletion that the cloud function turns down.
    void deleteStoreRefusals() {
        QFETCH(QString, role);
        QFETCH(QString, storeId);
        QFETCH(QString, failure);
        QVERIFY(fixture->signInAs(role));
        QCOMPARE(testing::failureOf(StoreService::deleteStore(storeId)), failure);
        QCOMPARE(fixture->settings->value("storeID"), QVariant("s1"));
        QVERIFY(fixture->storedDocument("stores/s1"));
        QVERIFY(fixture->ui.banners.isEmpty());
    }

    void theOwnerDeletesAStore() {
        const QString doomed = seedOwnStore();
        // Signs in with the seeded store as the current one, since deleteStore() refuses any
        // other.
        QVERIFY(fixture->signInAs("owner", doomed));
        QVERIFY(testing::awaitTask(StoreService::deleteStore(doomed)));

        QVERIFY2(fixture->ui.banners.isEmpty(), qPrintable(fixture->ui.banners.value(0).second));
        QVERIFY(!fixture->storedDocument("stores/" + doomed));
        // The next of the owner's stores is chosen, and nobody lists the deleted one.
        QCOMPARE(fixture->settings->value("storeID"), QVariant(storeIdsOf("owner").value(0)));
        QVERIFY(!storeIdsOf("owner").contains(doomed));
        QVERIFY(!storeIdsOf("employee").contains(doomed));
        // The store stream follows the settings with a delay, hence the retry. If no store is
        // left, both sides are empty strings.
        QTRY_COMPARE(currentStore() ? currentStore()->id : QString(), storeIdsOf("owner").value(0));
    }

    void aFailedDeletionIsShownInABanner_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("banner");
        QTest::newRow("refused in the reply")
            << 200 << QJsonObject{{"code", 500}, {"message", "Store is busy"}} << "Store is busy";
        // With no message to show, the code itself becomes the banner's text.
        QTest::newRow("refused without a message") << 200 << QJsonObject{{"code", 409}} << "409";
        // Success needs a numeric code: the string "200" counts as a refusal even though the HTTP
        // status is 200.
        QTest::newRow("a code that is no number") << 200 << QJsonObject{{"code", "200"}} << "200";
        QTest::newRow("refused by its status")
            << 403 << QJsonObject{{"code", 403}, {"message", "Only the owner of the store can delete it"}}
            << "Only the owner of the store can delete it";
    }
    void aFailedDeletionIsShownInABanner() {
        QFETCH(int, status);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, banner);
        const QString kept = seedOwnStore();
        QVERIFY(fixture->signInAs("owner", kept));
        testing::FakeCloudFunctions functions;
        // A refused token is sent once more after a refresh.
        functions.script("/delete_store", Answer::json(reply, status));
        // The same reply is queued again so that a repeated request meets the same refusal.
        functions.script("/delete_store", Answer::json(reply, status));
        // The middleware is one shared instance that outlives the fixture, so the real address is
        // kept here to be put back.
        const QString realFunctions = CloudFunctionsMiddleware::instance().baseUrl();
        CloudFunctionsMiddleware::instance().setBaseUrl(functions.baseUrl());
        auto deleting = StoreService::deleteStore(kept);
        QVERIFY(!testing::awaitTask(std::move(deleting)));
        CloudFunctionsMiddleware::instance().setBaseUrl(realFunctions);

        // Exactly one banner, however many requests were sent.
        QCOMPARE(fixture->ui.banners.size(), 1);
        QCOMPARE(fixture->ui.banners[0].first, ServiceUi::BannerKind::error);
        QCOMPARE(fixture->ui.banners[0].second, banner);
        // The whole body is compared, so an extra field would fail too. If no request was made,
        // value(0) gives an empty one and the comparison fails without reading out of range.
        QCOMPARE(QJsonDocument::fromJson(functions.requestsTo("/delete_store").value(0).body).object(),
                 QJsonObject({{"store_id", kept}}));
        // The local choice has moved on already; the user's document still lists the store.
        QVERIFY(fixture->settings->value("storeID") != QVariant(kept));
        QVERIFY(storeIdsOf("owner").contains(kept));
        QVERIFY(fixture->storedDocument("stores/" + kept));
    }

    // Once the function has deleted the store, the deletion succeeded: the
    // user write that follows only brings the app's copy in line, and its
    // refusal is no failure to report. (This function answers done without
    // taking the store out of the owner's record, so the write is refused.)
    void aDeletionThatHappenedIsNoFailure() {
        const QString doomed = seedOwnStore();
        QVERIFY(fixture->signInAs("owner", doomed));
        testing::FakeCloudFunctions functions;
        // The numeric 200 marks success, in contrast to the quoted "200" in the table above.
        functions.script("/delete_store", Answer::json(QJsonObject{{"code", 200}, {"message", "deleted"}}));
        const QString realFunctions = CloudFunctionsMiddleware::instance().baseUrl();
        CloudFunctionsMiddleware::instance().setBaseUrl(functions.baseUrl());
        auto deleting = StoreService::deleteStore(doomed);
        // The result is held in a variable because a failing QVERIFY returns at once, which would
        // leave the shared middleware pointing at the fake server.
        const bool deleted = testing::awaitTask(std::move(deleting));
        CloudFunctionsMiddleware::instance().setBaseUrl(realFunctions);

        QVERIFY(deleted);
        QVERIFY2(fixture->ui.banners.isEmpty(), qPrintable(fixture->ui.banners.value(0).second));
        // The follow-up write was refused: the record is as the function left it.
        QVERIFY(storeIdsOf("owner").contains(doomed));
    }
};

// Provides a main() with an application object but no window system; banners are read from the
// fixture, not from a screen.
QTEST_GUILESS_MAIN(StoreServiceWritesTest)
#include "tst_store_service_writes.moc"
