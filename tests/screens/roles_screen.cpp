/*
 * Builds the roles page and the profile page with a staff that is first written to the temporary
 * back end. staff signs the members up on a second device, writes each membership both in the
 * user's document and in the store's, and waits until the app's own store stream shows them, so
 * the pages are made on data that has arrived. The list it returns is shared by the screens, which
 * pick people from it by position, so the order of the members matters. The hostile states use
 * HostileNames instead, for both the people and the session.
 */
#include "tests/screens/roles_screen.h"

#include <QLineEdit>
#include <QResizeEvent>
#include <QTest>
#include <stdexcept>

#include "engine/async/detach.h"
#include "models/address.h"
#include "pages/roles/role_badge.h"
#include "pages/roles/role_filter_chips.h"
#include "pages/roles/role_picker_sheet.h"
#include "pages/roles/roles_page.h"
#include "pages/roles/view_profile.h"
#include "services/store_service.h"
#include "tests/backend/writes.h"
#include "tests/screens/hostile_names.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/layout_audit.h"
#include "tests/support/temporary_backend.h"

namespace {

struct StaffMember {
    const char* first;
    const char* last;
    const char* email;  // empty: none
    const char* phone;
    // Has to be a name that Role::fromString knows, because its result is used without a check.
    const char* role;
    // Decides whether the membership is written under invites or under stores and employees.
    bool invited;
    const char* occupation;
};

// The fixture's owner is the store's first member; these join it once per run.
const QList<User>& staff(ScreenFixture& fixture) {
    // The list is its own marker: once it holds people, later calls return it without touching the
    // back end.
    static QList<User> people;
    if (!people.isEmpty()) return people;
    const QList<StaffMember> members = {
        {"Karim", "Benali", "karim.benali@feu-stop.dz", "+213550234567", "admin", false,
         "Directeur commercial"},
        {"Sofia", "Meziane", "sofia.meziane@feu-stop.dz", "+213661345678", "manager", false,
         "Cheffe d'atelier"},
        {"Yanis", "Ait Ahmed", "yanis.aitahmed@feu-stop.dz", "+213540456789", "employee", false,
         "Technicien"},
        {"Rachid", "Bouzid", "", "+213790567890", "carrier", false, "Chauffeur-livreur"},
        {"Lina", "Cherif", "lina.cherif@feu-stop.dz", "+213770123456", "employee", true, ""},
        {"Omar", "Zerrouki", "omar.zerrouki@feu-stop.dz", "+213551112233", "carrier", true, ""},
    };
    testing::TemporaryBackend& backend = fixture.backend();
    // The staff's accounts are made on another computer, so the owner stays signed in here.
    testing::Device& elsewhere = backend.addDevice();
    const QString storeId = QString::fromLatin1(ScreenFixture::kStoreId);
    engine::db::Batch batch;
    for (const StaffMember& member : members) {
        const QString email = QString::fromUtf8(member.email);
        // An account needs an address even when the member has none. The fourth member therefore
        // signs up with one made from the first name, while the profile's email stays unset below,
        // so the screens can show a person without an email.
        const QString uid = elsewhere.signUp(
            email.isEmpty()
                ? QStringLiteral("%1@drivers.feu-stop.dz").arg(QString::fromUtf8(member.first).toLower())
                : email);
        User user{.uid = uid};
        user.firstName = QString::fromUtf8(member.first);
        user.lastName = QString::fromUtf8(member.last);
        if (!email.isEmpty()) user.email = email;
        user.phoneNumber = QString::fromUtf8(member.phone);
        user.occupation = QString::fromUtf8(member.occupation);
        user.address = Address{.geopoint = {36.75, 3.06},
                               .place_id = 11,
                               .display_name = QStringLiteral("12 Rue Didouche Mourad, Alger")};
        // The number of people added so far varies the dates and keeps them the same in every run:
        // the first member gets 14 March 1988 and the sixth, with five before, 14 August 1993.
        user.dateOfBirth = engine::DateTime::local(1988 + int(people.size()), 3 + int(people.size()), 14);
        // Runs from 2 September 2024 for the first member to 7 September for the sixth.
        user.createdAt = engine::DateTime::local(2024, 9, 2 + int(people.size()));
        const Role role = *Role::fromString(QString::fromLatin1(member.role));
        (member.invited ? user.invites : user.stores).insert_or_assign(storeId, role);
        batch.append(testing::merge(QStringLiteral("users/") + uid, user.json().toMap()));
        // The store's side of the same membership. The key names this one member's entry, and the
        // role is the one just put in the user's document.
        batch.append(testing::update(
            QStringLiteral("stores/") + storeId,
            {{(member.invited ? QStringLiteral("invites.") : QStringLiteral("employees.")) + uid,
              role.name()}}));
        people << user;
        // Frees the second device for the next member's sign-up.
        elsewhere.signOut();
    }
    // The documents of all members go in together, after the last sign-up.
    backend.commitPastTheRules(batch);
    // Until the app's store shows them all.
    const bool shown = QTest::qWaitFor(
        [&] {
            // The stream may have no value yet, or a value without a store; both become an empty
            // optional and the wait goes on.
            const auto store = StoreService::store().value().value_or(std::nullopt);
            // The one added is the owner: four employees, two invited and the owner make seven.
            return store && store->employees.size() + store->invites.size() == std::size_t(people.size()) + 1;
        },
        10000);
    // Stops here with a clear message instead of letting the screens be made on an incomplete
    // staff.
    if (!shown) throw std::runtime_error("roles screen: the staff did not reach the store");
    return people;
}

bool listed(QWidget* screen) {
    // findChild looks only below the screen, so the cast covers the case where the screen is the
    // page itself. The picker state needs the first, the plain page the second.
    auto* page = screen->findChild<RolesPageState*>();
    if (!page) page = qobject_cast<RolesPageState*>(screen);
    // Seven is the six members above and the owner; adding a member to the list means raising this
    // number.
    return page && !page->waiting() && page->shownStaff().size() >= 7;
}

// The roles page; its filter chips lie in a row that scrolls sideways on
// narrow windows, so the chips past its end are meant to be cut there.
RolesPage* rolesPage() {
    auto* page = new RolesPage(QStringLiteral("roles"));
    // The chips are looked up right after construction and used without a check, so the page has
    // to build them in its constructor.
    page->findChild<RoleFilterChips*>()->setProperty(LayoutAudit::kExemptProperty, true);
    return page;
}

// The page with the role picker of one of the staff laid over it.
class PickerOverPage : public QWidget {
public:
    PickerOverPage(const User& user, const Store& store) {
        page_ = new RolesPage(QStringLiteral("roles"), this);
        // Under the sheet's barrier the page is only a backdrop.
        page_->setProperty(LayoutAudit::kExemptProperty, true);
        // Made after the page, so it lies above it among this widget's children.
        sheet_ = new RolePickerSheet(user, store, this);
        sheet_->openOver(page_);
    }

protected:
    // No layout places the two, so page and sheet both get the full area here.
    void resizeEvent(QResizeEvent* event) override {
        page_->setGeometry(rect());
        sheet_->setGeometry(rect());
        QWidget::resizeEvent(event);
    }

private:
    RolesPage* page_;
    RolePickerSheet* sheet_;
};

// Gives an empty Store while none has been loaded, so callers that need the real one must have
// waited for it, as staff does.
Store currentStore() {
    return StoreService::store().value().value_or(std::nullopt).value_or(Store{});
}

// With an avatar frame, the page is settled when the frame has reached its width of 128; without
// one there is nothing to wait for.
bool profileSettled(QWidget* screen) {
    auto* page = qobject_cast<ViewProfileState*>(screen);
    return page && (!page->avatarFrame() || page->avatarFrame()->width() == 128);
}

QWidget* profileOf(const std::optional<User>& user) {
    // The user travels in the router state's extra value, as the page would get it from a
    // navigation. Without a user the extra stays unset, which makes the missing state.
    RouterState state;
    state.pageKey = QStringLiteral("profile");
    if (user) state.extra = QVariant::fromValue(*user);
    return new ViewProfile(state, state.pageKey);
}

}  // namespace

ScreenEntry rolesScreen() {
    ScreenEntry entry{QStringLiteral("roles"),
                      [](ScreenFixture& fixture) -> QWidget* {
                          staff(fixture);
                          return rolesPage();
                      },
                      listed, std::chrono::seconds(15)};
    entry.states = {
        {QStringLiteral("picker"),
         [](ScreenFixture& fixture) -> QWidget* {
             // Sofia, the manager.
             return new PickerOverPage(staff(fixture)[1], currentStore());
         },
         listed},
        {QStringLiteral("hostile"),
         [](ScreenFixture& fixture) -> QWidget* {
             // The session and the staff come from HostileNames here, so the check below compares
             // with its count and not with the seven of listed.
             return HostileNames::asOwner(fixture, [] { return rolesPage(); });
         },
         [](QWidget* screen) {
             auto* page = qobject_cast<RolesPageState*>(screen);
             return page && !page->waiting() && page->shownStaff().size() >= HostileNames::staffCount();
         }},
        {QStringLiteral("empty"),
         [](ScreenFixture& fixture) -> QWidget* {
             staff(fixture);
             RolesPage* page = rolesPage();
             // None of the staff bears this name, so the search leaves the list empty; the check
             // then waits for the empty view and not for rows.
             page->searchField()->setText(QStringLiteral("Zinedine"));
             return page;
         },
         [](QWidget* screen) {
             auto* page = qobject_cast<RolesPageState*>(screen);
             return page && !page->waiting() && page->emptyView()->isVisible();
         }},
    };
    return entry;
}

ScreenEntry viewProfileScreen() {
    // Position 2 is the employee, a full member with an email and an occupation; position 4, in
    // the invited state, is someone who has not joined yet and has no occupation.
    ScreenEntry entry{QStringLiteral("view-profile"),
                      [](ScreenFixture& fixture) -> QWidget* { return profileOf(staff(fixture)[2]); },
                      profileSettled};
    entry.states = {
        {QStringLiteral("invited"),
         [](ScreenFixture& fixture) -> QWidget* { return profileOf(staff(fixture)[4]); }, profileSettled},
        {QStringLiteral("missing"), [](ScreenFixture&) -> QWidget* { return profileOf(std::nullopt); },
         profileSettled},
        // The owner, markup in every field, and the member with 300 characters.
        {QStringLiteral("hostile"),
         [](ScreenFixture& fixture) -> QWidget* {
             // The person is copied before the session changes; the lambda only borrows that copy
             // by reference, so it must run before this function returns.
             const User shown = HostileNames::staff(fixture).front();
             return HostileNames::asOwner(fixture, [&] { return profileOf(shown); });
         },
         profileSettled},
        {QStringLiteral("hostile-long"),
         [](ScreenFixture& fixture) -> QWidget* {
             const User shown = HostileNames::staff(fixture).at(1);
             return HostileNames::asOwner(fixture, [&] { return profileOf(shown); });
         },
         profileSettled},
    };
    return entry;
}
