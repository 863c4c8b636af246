/*
 * Runs the store's membership operations against a whole temporary back end and checks both the
 * refusals and the stored result. Membership is recorded twice, in the store's document and in the
 * user's, so the tests seed both sides, act through the service as a signed-in account, and read
 * both sides back with membership(). The back end and its accounts last for the whole program,
 * while the app services are started anew for each case and each case or table row makes its own
 * store. Test tables name accounts, and uid() turns the names into the keys used in the documents.
 */
#include <QUrlQuery>
#include <QtTest>

#include "engine/async/first_where.h"
#include "extensions/my_string.h"
#include "services/database/document_reference.h"
#include "services/database/write_batch.h"
#include "services/dynamic_link_service.h"
#include "services/roles_service.h"
#include "services/update/new_version.h"
#include "services/uri_extension.h"
#include "tests/app/services/store_service_fixture.h"
#include "tests/backend/writes.h"
#include "tests/support/await_task.h"
#include "tests/support/language_switch.h"

namespace {

// What a refusal's key reads as in the interface language.
QString refusal(const QString& key) {
    // Two texts pass through untranslated: the empty one, which stands for success, and the back
    // end's code, which is not a key of the language files. "You cannot remove yourself" comes out
    // in the current interface language.
    return key.isEmpty() || key == QLatin1String("permission-denied") ? key : MyString::tr(key);
}

}  // namespace

// Members, invitations and role changes of a store, on a whole temporary back
// end: the service's own refusals, and the back end's behind them.
class RolesServiceTest : public QObject {
    Q_OBJECT

private:
    testing::LanguageSwitch language;
    std::unique_ptr<testing::StoreServiceFixture> fixture;
    // Numbers the seeded stores r1, r2 and so on, so that cases sharing the back end do not meet
    // in one document.
    int storesMade = 0;

    // A name without an account gives an empty string, not an error, so an account has to be in
    // the fixture or added before it is used.
    QString uid(const QString& name) const { return fixture->uids.value(name); }

    // Another account with a profile as the sign-in service leaves it.
    void addAccount(const QString& name) {
        const QString email = name + "@feu-stop.dz";
        const QString id = fixture->backend->device().signUp(email);
        fixture->emails.insert(name, email);
        fixture->uids.insert(name, id);
        // Written past the service. The two maps start out empty, so an entry found in them later
        // came from a test.
        fixture->commitOutside({{engine::db::WriteKind::Merge,
                                 "users/" + id,
                                 {{"uid", id}, {"stores", QVariantMap()}, {"invites", QVariantMap()}}}});
    }

    // A store of its own for one case: members by account name, and
    // invitations recorded on both sides.
    QString seedStore(const QMap<QString, QString>& members, const QMap<QString, QString>& invitations = {}) {
        const QString id = QStringLiteral("r%1").arg(++storesMade);
        // Tests name the members, but the store's document is keyed by user id.
        QMap<QString, QString> roleByUid;
        for (auto it = members.cbegin(); it != members.cend(); ++it)
            roleByUid.insert(uid(it.key()), it.value());
        fixture->backend->seedStore(id, roleByUid,
                                    testing::StoreServiceFixture::storeFields(id, "Store " + id));
        engine::db::Batch invites;
        for (auto it = invitations.cbegin(); it != invitations.cend(); ++it) {
            // The dotted path sets one entry inside the map and leaves the others alone. Both
            // halves of an invitation go into the same batch, so they appear together.
            invites.append(testing::update("stores/" + id, {{"invites." + uid(it.key()), it.value()}}));
            invites.append(testing::update("users/" + uid(it.key()), {{"invites." + id, it.value()}}));
        }
        // Most stores have no invitations, and then there is nothing to commit.
        if (!invites.isEmpty()) fixture->commitOutside(invites);
        return id;
    }

    // The staff of the role tables: a member of every role, a second admin and
    // manager, an invitee offered employee, and a second owner when asked.
    QString seedStaff(bool twoOwners) {
        QMap<QString, QString> members{
            {"owner", "owner"},      {"admin", "admin"},       {"admin2", "admin"},   {"manager", "manager"},
            {"manager2", "manager"}, {"employee", "employee"}, {"carrier", "carrier"}};
        // The number of owners decides which refusal an owner gets for lowering their own role, so
        // the tables can choose it.
        if (twoOwners) members.insert("owner2", "owner");
        // The invitee is in the store's invites and not among its employees, which lets the tables
        // reach the handling of a pending invitation.
        return seedStore(members, {{"invitee", "employee"}});
    }

    User storedUser(const QString& name) {
        // The document has to exist, because the optional is read without a check.
        return User::fromJson(*fixture->storedDocument("users/" + uid(name)));
    }
    QVariantMap storedStore(const QString& id) {
        // A deleted store reads as an empty map, so membership() can still be asked about it.
        return fixture->storedDocument("stores/" + id).value_or(QVariantMap());
    }

    // The entry of the account in the map of the store, and of the store in the
    // account's map; invalid where there is none.
    QVariant storeEntry(const QString& storeId, const QString& map, const QString& name) {
        // A missing key gives an invalid QVariant at either level, so no separate check is needed
        // for a missing map.
        return storedStore(storeId).value(map).toMap().value(uid(name));
    }
    QVariant userEntry(const QString& name, const QString& map, const QString& storeId) {
        return fixture->storedDocument("users/" + uid(name))->value(map).toMap().value(storeId);
    }

    // Membership of the account in the store, read from both sides.
    QString membership(const QString& storeId, const QString& name) {
        const QVariant member = storeEntry(storeId, "employees", name);
        const QVariant invited = storeEntry(storeId, "invites", name);
        // Two invalid values compare equal, so an account unknown to both sides passes this check
        // and ends at "none". An entry on one side alone, or with another role there, is reported
        // as a disagreement. An account in employees and stores as "manager" gives "member
        // manager".
        if (member != userEntry(name, "stores", storeId) || invited != userEntry(name, "invites", storeId))
            return "sides disagree";
        if (member.isValid()) return "member " + member.toString();
        if (invited.isValid()) return "invited " + invited.toString();
        return "none";
    }

    // A link as the sharing page makes it, issued for the signed-in member.
    QUrl inviteLink(const QString& storeId, Role role) {
        // The link is built from the store's id alone; the other fields keep their defaults.
        return testing::awaitTask(DynamicLinkService::generateStoreInvite(role, Store{.id = storeId}));
    }

    // A hand-made link naming the store and role, with the given token.
    static QUrl craftedLink(const QString& storeId, const QString& role, const QString& token) {
        // Starts from the same base address as the real links, so the crafted one differs in its
        // invitation and token only.
        QUrl link = testing::awaitTask(NewVersion::googlePlayStoreLink());
        QUrlQuery query(link);
        // Builds {"r5":"owner"} for store r5 and role owner. It is percent-encoded by hand because
        // the quotes and braces would not survive as they are in a query.
        query.addQueryItem("invite", QUrl::toPercentEncoding("{\"" + storeId + "\":\"" + role + "\"}"));
        // Without a token the parameter is left out altogether.
        if (!token.isEmpty()) query.addQueryItem("inviteToken", token);
        link.setQuery(query);
        return link;
    }

    // The signed-in account's membership in the store once the records settled.
    bool waitForMembership(const QString& storeId, const QString& name, const QString& expected) {
        return QTest::qWaitFor([&] { return membership(storeId, name) == expected; }, 5000);
    }

private slots:
    // One back end for the program, each case on stores of its own; every
    // case has fresh app services.
    void initTestCase() {
        // Expected refusals are translated in the current language, so the language has to be
        // fixed before any case runs.
        language.use("en");
        fixture = std::make_unique<testing::StoreServiceFixture>();
        // Accounts beyond those the fixture brings. Several of them serve a single invitation
        // case, so their profiles carry no entries left by another.
        for (const QString name : {"owner2", "admin2", "manager2", "invitee", "opener", "scanner", "late",
                                   "newcomer", "rescanner", "latecomer"})
            addAccount(name);
        // The accounts were signed up on the fixture's device; signing out keeps the last of them
        // from being the current user when the first case begins.
        fixture->backend->device().signOut();
    }
    void cleanupTestCase() { fixture.reset(); }
    // Services are started for each case, so streams and selected stores from the previous user
    // are gone, while the stored documents remain.
    void init() { fixture->startServices(); }
    void cleanup() { fixture->services.reset(); }

    // The rows pin down the order of the checks as well as the rules. Where more than one refusal
    // could apply, the expected text tells which check comes first: a sole owner lowering their
    // own role hears about being the only owner, while with a second owner the same change is
    // refused as a self-demotion.
    void updateRoleChecksRanksInOrder_data() {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("newRole");
        QTest::addColumn<bool>("twoOwners");
        QTest::addColumn<QString>("failure");  // a refusal's key, the back end's code, or "" when done

        QTest::newRow("employee") << "employee"
                                  << "carrier"
                                  << "client" << false << "No permission to update roles";
        QTest::newRow("the only owner lowers their role")
            << "owner"
            << "owner"
            << "admin" << false << "You are the only owner. Promote someone else first";
        QTest::newRow("one of two owners lowers their role") << "owner"
                                                             << "owner"
                                                             << "admin" << true << "you cant demote yourself";
        QTest::newRow("admin lowers their role") << "admin"
                                                 << "admin"
                                                 << "manager" << false << "you cant demote yourself";
        // The loner is in neither map of the store, which is checked before any rank is compared.
        QTest::newRow("neither member nor invitee") << "manager"
                                                    << "loner"
                                                    << "employee" << false << "User is not an employee";
        QTest::newRow("higher role") << "manager"
                                     << "admin"
                                     << "employee" << false << "You cannot change a higher role";
        QTest::newRow("peer admin") << "admin"
                                    << "admin2"
                                    << "manager" << false << "You cannot edit a peers role";
        QTest::newRow("peer manager") << "manager"
                                      << "manager2"
                                      << "employee" << false << "You cannot edit a peers role";
        // The target ranks below the actor, so the refusal comes from the new role alone.
        QTest::newRow("admin makes an owner")
            << "admin"
            << "manager"
            << "owner" << false << "We cannot authorize a promotion that exceeds your own role";
        QTest::newRow("manager makes an admin")
            << "manager"
            << "employee"
            << "admin" << false << "We cannot authorize a promotion that exceeds your own role";
        // A pending invitation obeys the same ceiling as a member's role.
        QTest::newRow("invitation above own role")
            << "manager"
            << "invitee"
            << "admin" << false << "We cannot authorize a promotion that exceeds your own role";
        QTest::newRow("admin lowers a manager") << "admin"
                                                << "manager"
                                                << "employee" << false << "";
        QTest::newRow("owner makes another owner") << "owner"
                                                   << "employee"
                                                   << "owner" << false << "";
        // The ceiling is the actor's own rank and includes it: a manager may offer manager, but
        // not admin.
        QTest::newRow("manager raises an invitation") << "manager"
                                                      << "invitee"
                                                      << "manager" << false << "";
        // Allowed here; the back end keeps owners from demoting each other.
        QTest::newRow("owner demotes a co-owner") << "owner"
                                                  << "owner2"
                                                  << "admin" << true << "permission-denied";
    }
    void updateRoleChecksRanksInOrder() {
        QFETCH(QString, actor);
        QFETCH(QString, target);
        QFETCH(QString, newRole);
        QFETCH(bool, twoOwners);
        QFETCH(QString, failure);
        const QString storeId = seedStaff(twoOwners);
        // Taken before the action, so that a refused change can be compared with the complete
        // document and not just with the target's entry.
        const QVariantMap storeBefore = storedStore(storeId);
        const QString before = membership(storeId, target);
        QVERIFY(fixture->signInAs(actor, storeId));

        // The optional is read without a check, so the table may hold known role names only.
        const Role role = *Role::fromString(newRole);
        // failureOf gives the error's text, or an empty one when the task succeeded, so the same
        // comparison covers both outcomes.
        QCOMPARE(testing::failureOf(RolesService::updateRole(storedUser(target), role)), refusal(failure));

        if (!failure.isEmpty()) {
            // A refusal must leave no half-done write behind, neither in the store nor on the
            // user's side.
            QCOMPARE(storedStore(storeId), storeBefore);
            QCOMPARE(membership(storeId, target), before);
            return;
        }
        // Changing a role keeps the kind of entry: "invited employee" raised to manager becomes
        // "invited manager", not a membership.
        const QString kind = before.startsWith("invited") ? "invited " : "member ";
        QCOMPARE(membership(storeId, target), kind + newRole);
    }

    // Removal is stricter than a role change between owners: an owner cannot remove a co-owner,
    // and the service itself refuses. A manager removing themselves also has equal rank, so the
    // expected text shows that the check for oneself comes first.
    void removeEmployeeChecksRanks_data() {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("failure");

        QTest::newRow("employee") << "employee"
                                  << "carrier"
                                  << "No permission to remove employees";
        QTest::newRow("oneself") << "manager"
                                 << "manager"
                                 << "You cannot remove yourself";
        QTest::newRow("peer") << "manager"
                              << "manager2"
                              << "You cannot remove a user with equal or higher role";
        QTest::newRow("higher role") << "manager"
                                     << "admin"
                                     << "You cannot remove a user with equal or higher role";
        QTest::newRow("admin removes the owner") << "admin"
                                                 << "owner"
                                                 << "You cannot remove a user with equal or higher role";
        QTest::newRow("owner removes a co-owner") << "owner"
                                                  << "owner2"
                                                  << "You cannot remove a user with equal or higher role";
        // A strictly lower rank may be removed.
        QTest::newRow("manager removes an employee") << "manager"
                                                     << "employee"
                                                     << "";
        // Removing an invitee withdraws the invitation on both sides.
        QTest::newRow("manager removes an invitee") << "manager"
                                                    << "invitee"
                                                    << "";
        QTest::newRow("owner removes an admin") << "owner"
                                                << "admin"
                                                << "";
    }
    void removeEmployeeChecksRanks() {
        QFETCH(QString, actor);
        QFETCH(QString, target);
        QFETCH(QString, failure);
        // Two owners in each row, as the co-owner row needs the second one and the others are not
        // affected by it.
        const QString storeId = seedStaff(true);
        const QString before = membership(storeId, target);
        QVERIFY(fixture->signInAs(actor, storeId));

        QCOMPARE(testing::failureOf(RolesService::removeEmployee(storedUser(target))), refusal(failure));
        // "none" demands that the entries are gone from the store and from the user; one left over
        // would read as a disagreement.
        QCOMPARE(membership(storeId, target), failure.isEmpty() ? QString("none") : before);
    }

    void bothRefuseWithoutAStore() {
        // The loner belongs to no store.
        QVERIFY(fixture->signIn("loner"));
        // The outer optional tells whether the selected store is known yet, the inner one whether
        // there is a store. Waiting for known and none keeps the case from passing merely because
        // the lookup has not finished.
        QVERIFY(QTest::qWaitFor(
            [] {
                const auto store = StoreService::store().value();
                return store && !*store;
            },
            5000));
        // The target is a real account, so the missing store is what the refusal is about.
        const User target = storedUser("employee");
        QCOMPARE(testing::failureOf(RolesService::removeEmployee(target)), refusal("No store selected"));
        QCOMPARE(testing::failureOf(RolesService::updateRole(target, Role::carrier)),
                 refusal("No store selected"));
    }

    // Refusals reach the user in the interface language.
    void refusalsAreTranslated() {
        const QString storeId = seedStaff(false);
        QVERIFY(fixture->signInAs("manager", storeId));
        // Switched after signing in, which shows that the text is chosen when the refusal is made.
        language.use("fr");
        const QString failure = testing::failureOf(RolesService::removeEmployee(storedUser("manager")));
        // Restored before the comparison, because a failing QCOMPARE would return and leave the
        // later cases in French.
        language.use("en");
        QCOMPARE(failure, QStringLiteral("Vous ne pouvez pas vous retirer vous-même"));
    }

    // Writes made past the service's checks are judged by the back end alone.
    void theBackEndRefusesWhatTheServiceWouldNot_data() {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("storeMap");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("withUserSide");

        QTest::newRow("manager makes an admin") << "manager"
                                                << "employee"
                                                << "employees"
                                                << "admin" << true;
        QTest::newRow("employee raises their own role") << "employee"
                                                        << "employee"
                                                        << "employees"
                                                        << "manager" << true;
        QTest::newRow("admin demotes the owner") << "admin"
                                                 << "owner"
                                                 << "employees"
                                                 << "employee" << true;
        // An owner may make this change, so what is refused is the form: a role has to change on
        // both sides in one commit.
        QTest::newRow("store side alone") << "owner"
                                          << "employee"
                                          << "employees"
                                          << "manager" << false;
        // The loner writes a complete invitation, both sides included, and still has no right to
        // issue it.
        QTest::newRow("stranger invites themselves as owner") << "loner"
                                                              << "loner"
                                                              << "invites"
                                                              << "owner" << true;
    }
    void theBackEndRefusesWhatTheServiceWouldNot() {
        QFETCH(QString, actor);
        QFETCH(QString, target);
        QFETCH(QString, storeMap);
        QFETCH(QString, role);
        QFETCH(bool, withUserSide);
        const QString storeId = seedStaff(false);
        const QVariantMap storeBefore = storedStore(storeId);
        const QString before = membership(storeId, target);
        // Plain sign-in without naming a store, since the loner has none to select.
        QVERIFY(fixture->signIn(actor));

        // The batch uses the service's own database handle, so it is sent as the signed-in
        // account, unlike commitOutside.
        WriteBatch batch(RolesService::db());
        batch.update(RolesService::db().doc("stores/" + storeId), {{storeMap + "." + uid(target), role}});
        if (withUserSide) {
            // Members are kept in "employees" on the store and in "stores" on the user;
            // invitations are called "invites" on both.
            const QString userMap = storeMap == "employees" ? "stores" : "invites";
            batch.update(RolesService::db().doc("users/" + uid(target)), {{userMap + "." + storeId, role}});
        }
        // The code arrives as it is, because no text of the service is involved.
        QCOMPARE(testing::failureOf(batch.commit()), QStringLiteral("permission-denied"));
        // The commit is refused as a whole: neither of its two updates may have been applied.
        QCOMPARE(storedStore(storeId), storeBefore);
        QCOMPARE(membership(storeId, target), before);
    }

    // A member's link carries the invitation and its token; the opener is
    // invited, then an employee once they accept.
    void aValidLinkMakesItsOpenerAnEmployee() {
        const QString storeId = seedStore({{"owner", "owner"}, {"manager", "manager"}});
        QVERIFY(fixture->signInAs("manager", storeId));
        const QUrl link = inviteLink(storeId, Role::employee);
        const QUrlQuery query(link);
        QCOMPARE(query.queryItemValue("id"), QStringLiteral("com.nuvra.tavok"));
        // Decoded, the invitation reads like {"r5":"employee"}: the store's id with the role
        // offered.
        QCOMPARE(query.queryItemValue("invite", QUrl::FullyDecoded), "{\"" + storeId + "\":\"employee\"}");
        QVERIFY(!UriExtension::storeInviteToken(link).isEmpty());

        QVERIFY(fixture->signIn("opener"));
        // Opening a link records an invitation and stops there; membership needs the accept step
        // below.
        testing::awaitTask(RolesService::handleFirstInviteLink(link));
        QCOMPARE(membership(storeId, "opener"), QStringLiteral("invited employee"));
        // Opened again: nothing changes, and the spent token is not needed.
        testing::awaitTask(RolesService::handleFirstInviteLink(link));
        QCOMPARE(membership(storeId, "opener"), QStringLiteral("invited employee"));

        // The store picker reads the store it is invited to, and accepts.
        auto reading = engine::firstWhere<std::optional<Store>>(
            StoreService::getStoreStream(storeId),
            [](const std::optional<Store>& s) { return s.has_value(); }, std::chrono::seconds(5));
        const std::optional<Store> store = testing::awaitTask(std::move(reading));
        // Accepting moves the entry on both sides from the invitations to the members, as
        // membership() confirms.
        testing::awaitTask(RolesService::acceptInvite(*store, Role::employee));
        QCOMPARE(membership(storeId, "opener"), QStringLiteral("member employee"));
    }

    void aManagerCannotIssueAnAdminLink() {
        const QString storeId = seedStore({{"owner", "owner"}, {"manager", "manager"}});
        QVERIFY(fixture->signInAs("manager", storeId));
        // Only that it fails is checked here, not the wording.
        QVERIFY(
            !testing::failureOf(DynamicLinkService::generateStoreInvite(Role::admin, Store{.id = storeId}))
                 .isEmpty());
        // The manager's own rank may still be offered, so the refusal above is about the rank and
        // not about managers issuing links.
        QCOMPARE(
            testing::failureOf(DynamicLinkService::generateStoreInvite(Role::manager, Store{.id = storeId})),
            QString());
    }

    // Links that name a store and a role without that invitation's token
    // record nothing and grant nothing, opened or scanned.
    void craftedLinksGrantNothing_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("scanned");
        // Three tokens in two ways of use give six rows, with names such as "scanned, made-up
        // token".
        for (const bool scanned : {false, true}) {
            const char* how = scanned ? "scanned, " : "opened, ";
            QTest::newRow(QByteArray(how).append("no token")) << "none" << scanned;
            QTest::newRow(QByteArray(how).append("made-up token")) << "made-up" << scanned;
            QTest::newRow(QByteArray(how).append("token of an employee invitation")) << "employee" << scanned;
        }
    }
    void craftedLinksGrantNothing() {
        QFETCH(QString, token);
        QFETCH(bool, scanned);
        const QString storeId = seedStore({{"owner", "owner"}, {"manager", "manager"}});
        // Stays empty in the "none" rows, and craftedLink then leaves the parameter out.
        QString carried;
        if (token == "made-up") carried = QStringLiteral("bm90LWEtcmVhbC10b2tlbi1hdC1hbGwtMTIzNDU2Nzg");
        if (token == "employee") {
            // Signs in as a manager to obtain a real token, issued for employee. The crafted link
            // puts it next to the role owner, so the token exists but does not cover what the link
            // claims.
            QVERIFY(fixture->signInAs("manager", storeId));
            carried = UriExtension::storeInviteToken(inviteLink(storeId, Role::employee));
        }
        const QUrl link = craftedLink(storeId, "owner", carried);
        // Taken after the real link was issued, so that anything issuing it wrote is not mistaken
        // for an effect of the crafted one.
        const QVariantMap storeBefore = storedStore(storeId);
        QVERIFY(fixture->signIn("loner"));

        // The two ways differ in what the user hears: scanning reports the refusal, opening ends
        // without an error. The stored result must be the same untouched one.
        if (scanned)
            QCOMPARE(testing::failureOf(RolesService::acceptInvites(link)),
                     QStringLiteral("permission-denied"));
        else
            testing::awaitTask(RolesService::handleFirstInviteLink(link));
        QCOMPARE(membership(storeId, "loner"), QStringLiteral("none"));
        QCOMPARE(storedStore(storeId), storeBefore);
    }

    // Scanning a member's link joins at once, whether or not opening it had
    // already recorded the invitation (and spent its token).
    void aScannedLinkJoins_data() {
        QTest::addColumn<bool>("openedFirst");
        QTest::newRow("scanned") << false;
        QTest::newRow("opened, then scanned") << true;
    }
    void aScannedLinkJoins() {
        QFETCH(bool, openedFirst);
        // An account for each row, so the second does not begin with a store joined in the first.
        const QString account = openedFirst ? "rescanner" : "scanner";
        const QString storeId = seedStore({{"owner", "owner"}, {"manager", "manager"}});
        QVERIFY(fixture->signInAs("manager", storeId));
        const QUrl link = inviteLink(storeId, Role::carrier);
        QVERIFY(fixture->signIn(account));
        if (openedFirst) {
            // Uses up the token, so the scan that follows has to work from the recorded invitation
            // instead.
            testing::awaitTask(RolesService::handleFirstInviteLink(link));
            QCOMPARE(membership(storeId, account), QStringLiteral("invited carrier"));
        }
        // One call takes a scanned account from nothing to member, with no separate accept step.
        testing::awaitTask(RolesService::acceptInvites(link));
        QCOMPARE(membership(storeId, account), QStringLiteral("member carrier"));
    }

    // Scanning the link of a store deleted since joins nothing, and says so
    // instead of reading as an accepted invitation.
    void aScannedLinkOfADeletedStoreSaysSo() {
        const QString storeId = seedStore({{"owner", "owner"}, {"manager", "manager"}});
        QVERIFY(fixture->signInAs("manager", storeId));
        const QUrl link = inviteLink(storeId, Role::carrier);
        // Deleted after the link was issued, so the link itself is genuine and just its store is
        // missing.
        fixture->commitOutside({{engine::db::WriteKind::Delete, "stores/" + storeId, {}}});
        QVERIFY(fixture->signIn("latecomer"));

        QString failure;
        // If no error is thrown, failure stays empty and the comparison below fails, so a silent
        // success is caught as well.
        try {
            testing::awaitTask(RolesService::acceptInvites(link));
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        QCOMPARE(failure, QStringLiteral("The store of this invitation no longer exists"));
        // Passes only if the user's side is empty too, as the deleted store reads as having no
        // entries.
        QCOMPARE(membership(storeId, "latecomer"), QStringLiteral("none"));
    }

    // Opened before anyone signs in, a link records its invitation for the
    // first account that does.
    void aLinkOpenedBeforeSignInWaitsForTheUser() {
        const QString storeId = seedStore({{"owner", "owner"}, {"manager", "manager"}});
        QVERIFY(fixture->signInAs("manager", storeId));
        const QUrl link = inviteLink(storeId, Role::employee);
        QVERIFY(fixture->signOut());

        // Kept as a running task and not awaited here: it waits for a user, and the sign-in on the
        // next line is what lets it go on.
        auto handling = RolesService::handleFirstInviteLink(link);
        QVERIFY(fixture->signIn("late"));
        testing::awaitTask(std::move(handling));
        QCOMPARE(membership(storeId, "late"), QStringLiteral("invited employee"));
    }

    // A profile made at sign-up holds the link's invitations on its own side;
    // handling the link then records the store's side.
    void aProfileMadeFromTheLinkGetsTheStoresSide() {
        const QString storeId = seedStore({{"owner", "owner"}, {"manager", "manager"}});
        QVERIFY(fixture->signInAs("manager", storeId));
        const QUrl link = inviteLink(storeId, Role::employee);
        // Writes the user's half alone, which is the state a profile made at sign-up leaves.
        fixture->commitOutside(
            {testing::update("users/" + uid("newcomer"), {{"invites." + storeId, "employee"}})});
        QVERIFY(fixture->signIn("newcomer"));
        // Confirms the lopsided start, so that the last check proves the handling added the
        // store's half.
        QCOMPARE(membership(storeId, "newcomer"), QStringLiteral("sides disagree"));

        testing::awaitTask(RolesService::handleFirstInviteLink(link));
        QCOMPARE(membership(storeId, "newcomer"), QStringLiteral("invited employee"));
    }

    void aLinkToOnesOwnStoreRecordsNothing() {
        const QString storeId =
            seedStore({{"owner", "owner"}, {"manager", "manager"}, {"employee", "employee"}});
        QVERIFY(fixture->signInAs("manager", storeId));
        // Offers a higher role than the account has, so a link that was wrongly applied would show
        // as a raised role or a second entry.
        const QUrl link = inviteLink(storeId, Role::manager);
        QVERIFY(fixture->signIn("employee"));
        testing::awaitTask(RolesService::handleFirstInviteLink(link));
        QCOMPARE(membership(storeId, "employee"), QStringLiteral("member employee"));
    }

    // Highest role first, invitations by the role they offer; the list follows
    // the store's changes.
    void theStaffListIsSortedAndLive() {
        // Roles are given per store: the account named manager2 is a plain employee here, and the
        // invitee is offered manager.
        const QString storeId =
            seedStore({{"owner", "owner"}, {"manager2", "employee"}, {"carrier", "employee"}},
                      {{"invitee", "manager"}});
        QVERIFY(fixture->signInAs("owner", storeId));
        const auto staff = [] {
            QStringList uids;
            // Until the list has loaded it counts as empty, so the wait below keeps polling.
            for (const User& user : RolesService::employees().value().value_or(QList<User>()))
                uids.append(user.uid);
            return uids;
        };
        // Three members and one invitation make four.
        QVERIFY(QTest::qWaitFor([&] { return staff().size() == 4; }, 5000));
        const QStringList listed = staff();
        // The invitee stands second, ahead of two real members, because the offered role manager
        // ranks above employee.
        QCOMPARE(listed.mid(0, 2), QStringList({uid("owner"), uid("invitee")}));
        // Compared as a set, since both have the same role and the order between them is not
        // settled here.
        QCOMPARE(QSet<QString>(listed.begin() + 2, listed.end()),
                 QSet<QString>({uid("manager2"), uid("carrier")}));

        testing::awaitTask(RolesService::removeEmployee(storedUser("carrier")));
        // The same list is read again with nothing reloaded by the test, so the change has to
        // arrive through the live store.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return staff() == QStringList({uid("owner"), uid("invitee"), uid("manager2")});
            },
            5000));
    }
};

QTEST_GUILESS_MAIN(RolesServiceTest)
#include "tst_roles_service.moc"
