/*
 * Runs the staff page at "/roles" against a temporary back end and checks it from three sides: the
 * widgets, the stored documents and what a second signed-in device receives. A test opens the page
 * as one member, clicks or types as a person would, then waits for toasts, rows and stored roles
 * to agree. The fixture and the second device live for the whole run, while the window belongs to
 * a single test. Cleanup therefore has to put the memberships back and wait until the second
 * device has seen it, or the next test would start from the last one's roles.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "engine/values/field_value.h"
#include "extensions/my_string.h"
#include "pages/roles/employee_table_row.h"
#include "pages/roles/employee_tile.h"
#include "pages/roles/role_badge.h"
#include "pages/roles/role_filter_chips.h"
#include "pages/roles/role_picker_sheet.h"
#include "pages/roles/roles_page.h"
#include "pages/roles/view_profile.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "services/search/search_algos.h"
#include "shared/avatars/circle_tap_area.h"
#include "shared/avatars/user_avatar.h"
#include "shared/keyed_row_list.h"
#include "shared/one_line_label.h"
#include "tests/app/pages/roles/staff_page_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/language_switch.h"

using namespace testing;

// The roles page in the app's router on a whole temporary back end, for
// members of every role of "Feu Stop" and one invitee; a second computer of
// the same company watches the store and changes it too.
class RolesPageTest : public QObject {
    Q_OBJECT

    LanguageSwitch language_;
    // Shared by all the tests, as it carries the back end and its accounts; cleanup() only resets
    // the memberships in it.
    std::unique_ptr<StaffPageFixture> fixture_;
    std::unique_ptr<QWidget> window_;
    // Borrowed from the back end inside fixture_, so it must not be deleted here and is dangling
    // once the fixture is reset.
    Device* office_ = nullptr;
    // The second device's latest view of the store, sorted: "name=role" for a member and
    // "name~role" for an invitation, such as "carrier=carrier" and "invitee~employee".
    QStringList officeSees_;
    // Its callback writes to officeSees_ and reads fixture_, so it has to be cancelled before the
    // fixture goes.
    engine::Subscription officeWatch_;

    QString uid(const QString& name) const { return fixture_->uids.value(name); }

    // The page for the member, in a window of that width, once the staff is listed.
    RolesPageState* openPage(const QString& who, int width = 1400) {
        // Null stands for a failed sign-in as well as for a list that never filled, so callers
        // check the result before they use it.
        if (!fixture_->enter(who, "s1")) return nullptr;
        // The width decides the layout: above 1296 the staff is in the table, otherwise in cards.
        // The tests use 1400 for the one and 600 for the other.
        window_ = showAppRouter(window_, "/roles", width);
        new ToastHost(window_.get());
        RolesPageState* page = nullptr;
        // Seven is the six members plus the invitee, so a test may change roles before it opens
        // the page but not the number of people, or this wait runs out after ten seconds. The
        // filtered staff and the visible list are both counted, because the list may fill later
        // than the data behind it.
        const bool listed = QTest::qWaitFor(
            [&] {
                // Looked up again at each poll, since the router may not have built the page yet
                // when the wait begins.
                page = window_->findChild<RolesPageState*>();
                return page && page->isVisible() && !page->waiting() && page->shownStaff().size() == 7 &&
                       (width > 1296 ? page->table() : page->cards())->count() == 7;
            },
            10000);
        return listed ? page : nullptr;
    }

    // Rows are keyed by uid, not by the fixture's short names. The result is null when the person
    // has no row, which is what the removal tests wait for.
    static EmployeeTableRow* rowOf(RolesPageState* page, const QString& uid) {
        return qobject_cast<EmployeeTableRow*>(page->table()->rowFor(uid));
    }
    // The counterpart of rowOf() for narrow windows; null once the person's card is gone.
    static EmployeeTile* cardOf(RolesPageState* page, const QString& uid) {
        return qobject_cast<EmployeeTile*>(page->cards()->rowFor(uid));
    }
    // The rows from top to bottom, turned from uids back into the fixture's short names. A uid the
    // fixture doesn't know would come out as an empty string.
    QStringList tableOrder(RolesPageState* page) const {
        QStringList names;
        for (const QString& key : page->table()->keys()) names << fixture_->uids.key(key);
        return names;
    }
    // Finds the sheet even while it is hidden, so waiting for null means waiting until it is
    // destroyed; waiting for it to open needs isVisible() as well.
    RolePickerSheet* picker() const { return window_->findChild<RolePickerSheet*>(); }
    // Goes by the row's "role" property instead of its text, so it works in any interface
    // language. Null if the sheet has no row for that role.
    static QPushButton* pickerRow(RolePickerSheet* sheet, Role role) {
        for (QPushButton* row : sheet->roleRows())
            if (row->property("role").toString() == role.name()) return row;
        return nullptr;
    }

private slots:
    // QtTest runs this before any data function, which is why the data functions below may already
    // call uid().
    void initTestCase() {
        language_.use("en");
        fixture_ = std::make_unique<StaffPageFixture>();
        // The other computer, where the owner is signed in.
        office_ = &fixture_->backend->addDevice();
        // Signed in as the owner, so that this device can later change memberships itself, in
        // secondComputersChangesShowLive().
        office_->signIn(fixture_->emails.value("owner"));
        // Each snapshot rebuilds the whole view instead of patching it, so a person who was
        // removed simply no longer appears. A snapshot without data leaves the last view standing.
        officeWatch_ = office_->database().watch(QString("stores/s1")).listen([this](const auto& snapshot) {
            if (!snapshot.data) return;
            const QVariantMap employees = snapshot.data->value("employees").toMap();
            const QVariantMap invites = snapshot.data->value("invites").toMap();
            QStringList seen;
            for (const QString& name : fixture_->uids.keys()) {
                const QString id = fixture_->uids.value(name);
                if (employees.contains(id)) seen << name + "=" + employees.value(id).toString();
                if (invites.contains(id)) seen << name + "~" + invites.value(id).toString();
            }
            seen.sort();
            officeSees_ = seen;
        });
    }
    // The window goes before the router it shows, and both before the roles are reset, so no open
    // page reacts to the reset. The language returns to English because the tests compare English
    // texts.
    void cleanup() {
        window_.reset();
        RoutingService::reset();
        language_.use("en");
        fixture_->resetStaff();
        // The reset reaches the second device with a delay. Without this wait a later test could
        // read an entry left over from the one before, for example a carrier still shown as
        // "carrier=manager".
        QTRY_VERIFY(officeSees_.contains("carrier=carrier") && officeSees_.contains("invitee~employee") &&
                    officeSees_.contains("employee=employee"));
    }
    // The order matters: the subscription's callback uses the fixture, and the device it watches
    // from belongs to the fixture's back end.
    void cleanupTestCase() {
        officeWatch_.cancel();
        fixture_.reset();
    }

    // Everyone listed highest role first with their status, "You" on the
    // signed-in manager alone, and every row's actions open to a manager,
    // higher ranks included: the service is what refuses.
    void desktopTableListsEveryone() {
        // Opened as manager, who has members ranked above and below, so the enabled buttons are
        // checked in both directions.
        RolesPageState* page = openPage("manager");
        QVERIFY(page);
        QCOMPARE(page->listArea()->currentWidget(), page->tableCard()->parentWidget());
        // The invitee comes with the employees, by the role offered; the two
        // keep the order the back end gives them.
        QStringList order = tableOrder(page);
        // Positions 0 to 2 are fixed by rank. Positions 3 and 4 are the two employees, sorted
        // before comparing because their order isn't part of the rule, and 5 and 6 are the carrier
        // and the client.
        QCOMPARE(order.mid(0, 3), QStringList({"owner", "admin", "manager"}));
        QStringList employees = order.mid(3, 2);
        employees.sort();
        QCOMPARE(employees, QStringList({"employee", "invitee"}));
        QCOMPARE(order.mid(5), QStringList({"carrier", "client"}));
        QVERIFY(page->inviteButton()->isVisible());
        QVERIFY(!page->inviteIcon()->isVisible());
        QVERIFY(!page->menuButton()->isVisible());
        // The keys are uids, in spite of the variable's name; "who" below is the short name.
        for (const QString& name : page->table()->keys()) {
            EmployeeTableRow* row = rowOf(page, name);
            const QString who = fixture_->uids.key(name);
            QCOMPARE(row->youLabel()->isVisible(), who == "manager");
            QVERIFY2(row->editButton()->isEnabled() && row->removeButton()->isEnabled(), qPrintable(who));
            // In the table a role is changed through the edit button, so the badge only displays
            // it. On the cards it is the other way round, as narrowWindowListsCards() checks.
            QVERIFY(!row->badge()->opensPicker());
            QCOMPARE(row->statusLabel()->text(), QString(who == "invitee" ? "Pending" : "Active"));
        }
        EmployeeTableRow* invitee = rowOf(page, uid("invitee"));
        QCOMPARE(invitee->badge()->text()->text(), QString("Employee"));
        QVERIFY(invitee->badge()->pending());
        QCOMPARE(invitee->nameLabel()->fullText(), QString("Nour Invitee"));
        QCOMPARE(invitee->emailLabel()->fullText(), MyString::isolateLeftToRight("invitee@feu-stop.dz"));
        // Phone numbers in their national form, kept left to right in Arabic rows.
        QCOMPARE(invitee->phoneLabel()->fullText(), MyString::isolateLeftToRight("0770 99 98 88"));
        // The label's text equals its full text only when nothing was cut off, so this also checks
        // that the column is wide enough for the name.
        QCOMPARE(invitee->nameLabel()->text(), invitee->nameLabel()->fullText());
        QCOMPARE(rowOf(page, uid("owner"))->badge()->text()->text(), QString("Owner"));
        QVERIFY(!rowOf(page, uid("owner"))->badge()->pending());
    }

    // Narrow windows list cards: "You" as a chip, "Pending" under the
    // invitee's name, the badge opening the role picker.
    void narrowWindowListsCards() {
        // At 600 the page shows cards, and the invite button shrinks to an icon whose tool tip has
        // to carry the words.
        RolesPageState* page = openPage("admin", 600);
        QVERIFY(page);
        QCOMPARE(page->listArea()->currentWidget(), page->cards());
        QVERIFY(page->menuButton()->isVisible());
        QVERIFY(page->inviteIcon()->isVisible());
        QVERIFY(!page->inviteButton()->isVisible());
        QCOMPARE(page->inviteIcon()->toolTip(), QString("Invite Employee"));
        QCOMPARE(page->cards()->count(), 7);
        for (const QString& key : page->cards()->keys()) {
            EmployeeTile* card = cardOf(page, key);
            const QString who = fixture_->uids.key(key);
            QCOMPARE(card->youChip()->isVisible(), who == "admin");
            QCOMPARE(card->pendingLabel()->isVisible(), who == "invitee");
            // The names are short and the cards wide: none is cut.
            QCOMPARE(card->nameLabel()->text(), card->nameLabel()->fullText());
            QVERIFY(card->badge()->opensPicker());
        }
        QCOMPARE(cardOf(page, uid("carrier"))->contactLabel()->fullText(),
                 MyString::isolateLeftToRight("carrier@feu-stop.dz"));

        EmployeeTile* carrier = cardOf(page, uid("carrier"));
        QTest::mouseClick(carrier->badge(), Qt::LeftButton);
        QTRY_VERIFY(picker() && picker()->isVisible());
        QCOMPARE(picker()->title()->text(), QString("Change Role"));
        // Four roles can be given; the present one is marked through the "selected" property,
        // checked here once for a row that has it and once for a row that doesn't.
        QCOMPARE(picker()->roleRows().size(), 4);
        QVERIFY(pickerRow(picker(), Role::carrier)->property("selected").toBool());
        QVERIFY(!pickerRow(picker(), Role::admin)->property("selected").toBool());
        QTest::keyClick(picker(), Qt::Key_Escape);
        QTRY_VERIFY(!picker());
    }

    // The chips: "Invites" and a role exclude each other, "All" clears both;
    // the role filter goes by the role shown, the invitee's offered one too.
    void filterChips() {
        // The clicks build on each other: each step starts from the filter the one before it left,
        // so they can't be reordered freely.
        RolesPageState* page = openPage("owner");
        QVERIFY(page);
        RoleFilterChips* chips = page->chips();
        QVERIFY(chips->allChip()->isChecked());

        QTest::mouseClick(chips->invitesChip(), Qt::LeftButton);
        QTRY_COMPARE(tableOrder(page), QStringList{"invitee"});
        QVERIFY(chips->invitesChip()->isChecked() && !chips->allChip()->isChecked());

        QTest::mouseClick(chips->roleChip(Role::manager), Qt::LeftButton);
        QTRY_COMPARE(tableOrder(page), QStringList{"manager"});
        QVERIFY(!chips->invitesChip()->isChecked());
        QVERIFY(!page->filter().invitesOnly);
        QVERIFY(chips->roleChip(Role::manager)->isChecked());

        // Two rows, because the invitee was offered the role of employee and counts under it next
        // to the real employee.
        QTest::mouseClick(chips->roleChip(Role::employee), Qt::LeftButton);
        QTRY_COMPARE(page->table()->count(), 2);
        QStringList employees = tableOrder(page);
        employees.sort();
        QCOMPARE(employees, QStringList({"employee", "invitee"}));
        // A second click on the chosen role chip takes the filter off again, which brings all
        // seven back and checks "All".
        QTest::mouseClick(chips->roleChip(Role::employee), Qt::LeftButton);
        QTRY_COMPARE(page->table()->count(), 7);
        QVERIFY(chips->allChip()->isChecked());

        QTest::mouseClick(chips->invitesChip(), Qt::LeftButton);
        QTRY_COMPARE(page->table()->count(), 1);
        QTest::mouseClick(chips->allChip(), Qt::LeftButton);
        QTRY_COMPARE(page->table()->count(), 7);
        QVERIFY(!page->filter().role && !page->filter().invitesOnly);

        // Nobody with the role: the page says so.
        fixture_->commitOutside({update("stores/s1", {{"employees." + uid("carrier"), "employee"}})});
        // The write above made the carrier an employee in the store document alone, while their
        // own profile still says carrier. Once that change arrives this chip matches nobody, and
        // the empty view takes the list's place.
        QTest::mouseClick(chips->roleChip(Role::carrier), Qt::LeftButton);
        QTRY_COMPARE(page->listArea()->currentWidget(), page->emptyView());
        QCOMPARE(page->emptyText()->text(), QString("No employees found"));
    }

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");  // in any order; the order is checked by score
        QTest::newRow("name") << "owner" << QStringList{"owner"};
        QTest::newRow("surrounding blanks") << "  owner  " << QStringList{"owner"};
        // Letters need only follow each other in order, not side by side: "carrier" has no m, so
        // its m has to come from elsewhere in the display name. "Amel employee" has no a after its
        // m and so is left out.
        QTest::newRow("letters in order") << "ma" << QStringList({"admin", "manager", "carrier"});
        QTest::newRow("e-mail ignoring case") << "CLIENT@FEU" << QStringList{"client"};
        // The invitee's number is +213770999888. The members' numbers end in 1000, 1111, 1222 and
        // so on up to 1555, so none of them contains these digits.
        QTest::newRow("phone number only") << "999888" << QStringList{"invitee"};
        // The employee is fourth in roleNames(), index 3, so phoneOf(3) gives 1000 + 3 * 111 =
        // 1333 and the number +213555001333.
        QTest::newRow("phone number as typed") << PhoneOf(3) << QStringList{"employee"};
        QTest::newRow("nobody") << "zzz" << QStringList();
    }
    // Although it stands among the private slots, QtTest doesn't run it as a test, because it
    // takes a parameter and returns a value.
    static QString PhoneOf(int n) { return StaffPageFixture::phoneOf(n); }
    void search() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        RolesPageState* page = openPage("owner");
        QVERIFY(page);
        QTest::keyClicks(page->searchField(), query);
        // The filter keeps the text as typed, blanks included; trimming is left to the matching,
        // which is why the score below is taken with the trimmed query.
        QCOMPARE(page->filter().search, query);
        QStringList shown;
        // Starts at the largest int so that the first entry passes whatever its score; from then
        // on a score may stay equal or fall, never rise. Queries that match by e-mail or phone
        // expect a single person, so their name score plays no part.
        int previous = std::numeric_limits<int>::max();
        for (const StaffEntry& entry : page->shownStaff()) {
            shown << fixture_->uids.key(entry.user.uid);
            const int score = SearchAlgos::fuzzyMatch(query.trimmed(), entry.user.displayName()).score;
            QVERIFY2(score <= previous, qPrintable(shown.join(',')));
            previous = score;
        }
        QStringList sorted = shown;
        sorted.sort();
        expected.sort();
        QCOMPARE(sorted, expected);
        if (expected.isEmpty()) {
            QTRY_COMPARE(page->listArea()->currentWidget(), page->emptyView());
        } else {
            // The staff list above is read straight after typing, but the table is waited for, as
            // it may follow the filter later.
            QTRY_COMPARE(page->table()->count(), int(expected.size()));
        }
    }

    // Two ranks can stop a change: the one the target holds now and the one they would be given. A
    // manager may not touch an admin at all, and may touch an employee but not make them admin.
    // Refused rows expect the membership the target began with.
    void roleChangesFollowTheRanks_data() {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("toast");   // a key of the interface language
        QTest::addColumn<QString>("stored");  // the target's membership afterwards

        QTest::newRow("manager lowers an employee") << "manager"
                                                    << "employee"
                                                    << "carrier"
                                                    << "en"
                                                    << "Role updated"
                                                    << "member carrier";
        QTest::newRow("admin raises a carrier to manager") << "admin"
                                                           << "carrier"
                                                           << "manager"
                                                           << "en"
                                                           << "Role updated"
                                                           << "member manager";
        QTest::newRow("manager changes the invitation") << "manager"
                                                        << "invitee"
                                                        << "manager"
                                                        << "en"
                                                        << "Role updated"
                                                        << "invited manager";
        QTest::newRow("manager touches an admin") << "manager"
                                                  << "admin"
                                                  << "employee"
                                                  << "fr"
                                                  << "You cannot change a higher role"
                                                  << "member admin";
        QTest::newRow("manager makes an admin")
            << "manager"
            << "employee"
            << "admin"
            << "ar"
            << "We cannot authorize a promotion that exceeds your own role"
            << "member employee";
        QTest::newRow("admin demotes themselves") << "admin"
                                                  << "admin"
                                                  << "carrier"
                                                  << "fr"
                                                  << "you cant demote yourself"
                                                  << "member admin";
        QTest::newRow("owner lowers an admin") << "owner"
                                               << "admin"
                                               << "manager"
                                               << "en"
                                               << "Role updated"
                                               << "member manager";
        // The limit on the role given holds for someone merely invited too, so the offer stays at
        // employee.
        QTest::newRow("invitation above own role")
            << "manager"
            << "invitee"
            << "admin"
            << "en"
            << "We cannot authorize a promotion that exceeds your own role"
            << "invited employee";
    }
    // Through the table's edit button and the picker: the service's answer
    // in a toast of the interface language, the table and the other
    // computer following the stored roles.
    void roleChangesFollowTheRanks() {
        QFETCH(QString, actor);
        QFETCH(QString, target);
        QFETCH(QString, role);
        QFETCH(QString, language);
        QFETCH(QString, toast);
        QFETCH(QString, stored);
        RolesPageState* page = openPage(actor);
        QVERIFY(page);
        // Switched after the page is open, so the toast has to take its words from the language in
        // use when the service answers.
        language_.use(language);
        const QString expected = MyString::tr(toast);
        // A key without a translation would come back unchanged and still match the toast, so the
        // row would prove nothing about the language; this makes it fail instead.
        if (language != "en") QVERIFY(expected != toast);

        QTest::mouseClick(rowOf(page, uid(target))->editButton(), Qt::LeftButton);
        QTRY_VERIFY(picker() && picker()->isVisible());
        QTest::mouseClick(pickerRow(picker(), *Role::fromString(role)), Qt::LeftButton);
        // The picker closes whether the change is accepted or refused; the answer comes only in
        // the toast.
        QTRY_VERIFY(!picker());
        // Waiting for the toast first means the service has answered. A refused change would
        // otherwise pass the stored check below before it had even been tried.
        QTRY_VERIFY2(toastTitles(window_.get()).contains(expected),
                     qPrintable(toastTitles(window_.get()).join('|')));
        QTRY_COMPARE(fixture_->storedMembership(target), stored);
        // Puts the expected membership into the form of officeSees_: "invited manager" for the
        // invitee becomes "invitee~manager", and "member carrier" for the employee becomes
        // "employee=carrier".
        const QString seen = target + (stored.startsWith("invited") ? "~" : "=") + stored.section(' ', 1);
        QTRY_VERIFY2(officeSees_.contains(seen), qPrintable(officeSees_.join(',')));
        const QString shownRole = stored.section(' ', 1);
        QTRY_COMPARE(rowOf(page, uid(target))->badge()->shownRole()->name(), shownRole);
    }

    // A removal asks first, in a toast whose action does it; the member
    // leaves the table and the other computer's view.
    void removalThroughTheToastAction() {
        RolesPageState* page = openPage("admin");
        QVERIFY(page);
        QTest::mouseClick(rowOf(page, uid("carrier"))->removeButton(), Qt::LeftButton);
        ToastCard* asking = nullptr;
        // The assignment stands inside the retried condition, so the toast is looked up afresh at
        // each poll and the pointer is the one found last.
        QTRY_VERIFY((asking = toastTitled(window_.get(), "Remove employee")));
        // In a question toast the close button's place is taken by the button that carries out the
        // action, here labelled "Remove".
        auto* action = qobject_cast<QPushButton*>(asking->closeButton());
        QVERIFY(action);
        QCOMPARE(action->text(), QString("Remove"));
        // Still a member at this point: the remove button only asks, and nothing is written before
        // the toast's own button is clicked.
        QCOMPARE(fixture_->storedMembership("carrier"), QString("member carrier"));
        QTest::mouseClick(action, Qt::LeftButton);
        QTRY_VERIFY(toastTitled(window_.get(), "Employee removed"));
        QTRY_VERIFY(!rowOf(page, uid("carrier")));
        QCOMPARE(fixture_->storedMembership("carrier"), QString("none"));
        QTRY_VERIFY(!officeSees_.contains("carrier=carrier"));
        // A membership is held twice, in the store's "employees" and in the person's "stores"; a
        // removal has to clear both.
        QVERIFY(!fixture_->storedDocument("users/" + uid("carrier"))->value("stores").toMap().contains("s1"));
    }

    // From the picker of an invitee: "Revoke invite", "Revoke", "Invite
    // revoked"; the picker stays under the question.
    void revokingAnInvitationFromThePicker() {
        RolesPageState* page = openPage("manager", 600);
        QVERIFY(page);
        // On a card the badge opens the picker, whose last step for an invitee is a revocation
        // instead of a removal.
        QTest::mouseClick(cardOf(page, uid("invitee"))->badge(), Qt::LeftButton);
        QTRY_VERIFY(picker());
        QCOMPARE(picker()->removalRow()->accessibleName(), QString("Revoke invite"));
        QTest::mouseClick(picker()->removalRow(), Qt::LeftButton);
        ToastCard* asking = nullptr;
        QTRY_VERIFY((asking = toastTitled(window_.get(), "Revoke invite")));
        QVERIFY(picker() && picker()->isVisible());
        auto* action = qobject_cast<QPushButton*>(asking->closeButton());
        QCOMPARE(action->text(), QString("Revoke"));
        // The question lies over the picker, so a click reaches it.
        QWidget* layer = picker()->parentWidget();
        ToastHost* host = layer->findChild<ToastHost*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(host);
        // Sibling widgets are stacked in the order of their parent's child list, so the higher
        // index lies on top. The order is checked by itself because QTest sends the click straight
        // to the button, which would work even if the picker covered it.
        QVERIFY(layer->children().indexOf(host) > layer->children().indexOf(picker()));
        QTest::mouseClick(action, Qt::LeftButton);
        QTRY_VERIFY(toastTitled(window_.get(), "Invite revoked"));
        QTRY_VERIFY(!cardOf(page, uid("invitee")));
        QCOMPARE(fixture_->storedMembership("invitee"), QString("none"));
        // The picker outlives the revocation, with the invitee's card already gone, and has to be
        // closed on its own.
        QTest::keyClick(picker(), Qt::Key_Escape);
        QTRY_VERIFY(!picker());
    }

    // Asking to remove oneself ends in the service's refusal; a question left
    // alone goes after four seconds and changes nothing.
    void removalRefusedOrLeftAlone() {
        RolesPageState* page = openPage("owner");
        QVERIFY(page);
        QTest::mouseClick(rowOf(page, uid("owner"))->removeButton(), Qt::LeftButton);
        ToastCard* asking = nullptr;
        QTRY_VERIFY((asking = toastTitled(window_.get(), "Remove employee")));
        // The page asks even about oneself; the refusal comes only after confirming.
        QTest::mouseClick(asking->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(toastTitled(window_.get(), "You cannot remove yourself"));
        QCOMPARE(fixture_->storedMembership("owner"), QString("member owner"));

        QTest::mouseClick(rowOf(page, uid("client"))->removeButton(), Qt::LeftButton);
        QTRY_VERIFY((asking = toastTitled(window_.get(), "Remove employee")));
        // The question stays for four seconds, close to the five that QTRY_VERIFY waits by
        // default, so a longer limit is given.
        QTRY_VERIFY_WITH_TIMEOUT(!toastTitled(window_.get(), "Remove employee"), 8000);
        // Leaves time for a removal wrongly set off by the toast's closing to reach the store
        // before the membership is checked.
        QTest::qWait(300);
        QCOMPARE(fixture_->storedMembership("client"), QString("member client"));
        QVERIFY(rowOf(page, uid("client")));
    }

    // What the back end refuses although the app let it through is said in
    // the app's own words in the interface language, and nothing changes:
    // an owner demoting another owner, a manager changing an invitation
    // made for an admin, and a manager revoking an invitation the store
    // records for an admin while the invitee's profile says employee.
    void backEndRefusalsAreSaidInTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("action");  // a role to give, or "remove"
        QTest::addColumn<QString>("language");
        QTest::addColumn<QVariantMap>("before");  // document path -> fields, written past the rules
        QTest::addColumn<QString>("stored");

        // Both sides are written, so the admin truly is a second owner when the page opens and the
        // app sees nothing unusual.
        QTest::newRow("owner demotes another owner")
            << "owner"
            << "admin"
            << "manager"
            << "fr"
            << QVariantMap{{"stores/s1", QVariantMap{{"employees." + uid("admin"), "owner"}}},
                           {"users/" + uid("admin"), QVariantMap{{"stores.s1", "owner"}}}}
            << "member owner";
        QTest::newRow("manager changes an admin's invitation")
            << "manager"
            << "invitee"
            << "carrier"
            << "en"
            << QVariantMap{{"stores/s1", QVariantMap{{"invites." + uid("invitee"), "admin"}}},
                           {"users/" + uid("invitee"), QVariantMap{{"invites.s1", "admin"}}}}
            << "invited admin";
        // Only the store document says admin here. The invitee's profile keeps "employee", and
        // that disagreement is what the row is about.
        QTest::newRow("manager revokes an admin's invitation")
            << "manager"
            << "invitee"
            << "remove"
            << "ar" << QVariantMap{{"stores/s1", QVariantMap{{"invites." + uid("invitee"), "admin"}}}}
            << "invited admin";
    }
    void backEndRefusalsAreSaidInTheInterfaceLanguage() {
        QFETCH(QString, actor);
        QFETCH(QString, target);
        QFETCH(QString, action);
        QFETCH(QString, language);
        QFETCH(QVariantMap, before);
        QFETCH(QString, stored);
        engine::db::Batch writes;
        // Written before the page opens, so it starts from the altered roles. The rows change
        // roles but add or remove nobody, which keeps the seven people openPage() waits for.
        for (auto document = before.cbegin(); document != before.cend(); ++document)
            writes.append(update(document.key(), document.value().toMap()));
        fixture_->commitOutside(writes);
        RolesPageState* page = openPage(actor);
        QVERIFY(page);
        language_.use(language);
        const QString expected = MyString::tr("You do not have permission to do this");
        if (language != "en") QVERIFY(expected != "You do not have permission to do this");

        if (action == "remove") {
            QTest::mouseClick(rowOf(page, uid(target))->removeButton(), Qt::LeftButton);
            ToastCard* asking = nullptr;
            // The question's title is translated too, so it is looked up in the language chosen
            // above.
            QTRY_VERIFY((asking = toastTitled(window_.get(), MyString::tr("Revoke invite"))));
            QTest::mouseClick(asking->closeButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(rowOf(page, uid(target))->editButton(), Qt::LeftButton);
            QTRY_VERIFY(picker() && picker()->isVisible());
            QTest::mouseClick(pickerRow(picker(), *Role::fromString(action)), Qt::LeftButton);
        }
        QTRY_VERIFY2(toastTitles(window_.get()).contains(expected),
                     qPrintable(toastTitles(window_.get()).join('|')));
        // Checked once without retrying, because the refusal toast has already shown that the
        // attempt is over.
        QCOMPARE(fixture_->storedMembership(target), stored);
        QVERIFY(rowOf(page, uid(target)));
    }

    // What the other computer changes shows here at once.
    void secondComputersChangesShowLive() {
        RolesPageState* page = openPage("manager");
        QVERIFY(page);
        // Store and profile change in one commit, so the two sides of the membership don't drift
        // apart.
        awaitTask(
            office_->database().commit({update("stores/s1", {{"employees." + uid("carrier"), "employee"}}),
                                        update("users/" + uid("carrier"), {{"stores.s1", "employee"}})}));
        // The row is found again by uid at each poll, so the check holds even if the table
        // replaces the row when the role changes.
        QTRY_COMPARE(rowOf(page, uid("carrier"))->badge()->shownRole()->name(), QString("employee"));
        // Now among the employees, after the manager and before the client.
        QTRY_VERIFY(tableOrder(page).indexOf("carrier") >= 3 && tableOrder(page).indexOf("carrier") <= 5);
        // With three employees in places 3 to 5, the client is left alone in the seventh and last
        // place.
        QCOMPARE(tableOrder(page).last(), QString("client"));
        // The dotted path names a single entry of the map, so deleting it leaves any other
        // invitations as they are.
        awaitTask(office_->database().commit(
            {update("stores/s1",
                    {{"invites." + uid("invitee"), QVariant::fromValue(engine::FieldValue::deleteField())}}),
             update("users/" + uid("invitee"),
                    {{"invites.s1", QVariant::fromValue(engine::FieldValue::deleteField())}})}));
        QTRY_VERIFY(!rowOf(page, uid("invitee")));
        QCOMPARE(page->table()->count(), 6);
    }

    void opensTheProfile_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("onAvatar");
        QTest::newRow("table row") << 1400 << false;
        QTest::newRow("table avatar") << 1400 << true;
        QTest::newRow("card") << 600 << false;
        QTest::newRow("card avatar") << 600 << true;
    }
    // A row, a card or an avatar opens the person's profile under the roles page.
    void opensTheProfile() {
        QFETCH(int, width);
        QFETCH(bool, onAvatar);
        RolesPageState* page = openPage("manager", width);
        QVERIFY(page);
        QWidget* target = nullptr;
        // The same limit as in openPage(), since only one of the two lists is filled at a given
        // width.
        if (width > 1296) {
            EmployeeTableRow* row = rowOf(page, uid("employee"));
            // Without an avatar the click goes to a label inside the row, so the row has to react
            // to clicks on its contents too. The cast gives both branches of the conditional one
            // common type.
            target = onAvatar ? static_cast<QWidget*>(row->avatar()->tapArea()) : row->statusLabel();
        } else {
            EmployeeTile* card = cardOf(page, uid("employee"));
            target = onAvatar ? static_cast<QWidget*>(card->avatar()->tapArea())
                              : static_cast<QWidget*>(card->contactLabel());
        }
        QTest::mouseClick(target, Qt::LeftButton);
        QTRY_COMPARE(currentPath(), "/roles/" + uid("employee"));
        ViewProfileState* profile = nullptr;
        // The path can change before the page is built, so the profile is waited for separately.
        QTRY_VERIFY((profile = window_->findChild<ViewProfileState*>()) && profile->isVisible());
        QCOMPARE(profile->title()->text(), QString("Amel employee"));
        QCOMPARE(profile->infoValue("Email"), QString("employee@feu-stop.dz"));
        QTest::mouseClick(profile->backButton(), Qt::LeftButton);
        QTRY_COMPARE(currentPath(), QString("/roles"));
        // Gone once its leaving has ended, which ends the push too.
        QTRY_VERIFY(!window_->findChild<ViewProfileState*>());
    }
};

QTEST_MAIN(RolesPageTest)
#include "tst_roles_page.moc"
