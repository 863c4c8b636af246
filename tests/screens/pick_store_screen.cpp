/*
 * Builds the pick-store page for people with different memberships, against the temporary back
 * end. The first screen that needs them creates the accounts, profiles and stores from a second
 * device; pageFor then signs the wanted person in on the app's own device, waits for the profile
 * and only then makes the page. When the page is destroyed, the owner is signed in again and the
 * fixture's store chosen, so the screens that follow find the usual session. The hostile state
 * takes another way and leaves the session to HostileNames::asOwner. All states share the settled
 * check, which waits for data and for the entrance animations.
 */
#include "tests/screens/pick_store_screen.h"

#include <QTest>
#include <stdexcept>

#include "models/address.h"
#include "models/store.h"
#include "models/user.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "pages/store/pick_store_page.h"
#include "pages/store/pick_store_tile.h"
#include "services/auth_service.h"
#include "services/store_service.h"
#include "tests/backend/writes.h"
#include "tests/screens/hostile_names.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/temporary_backend.h"

namespace {

const QString kWithStores = QStringLiteral("yacine.brahimi@atlas-securite.dz");
const QString kWithout = QStringLiteral("nadia.ferhat@gmail.com");
const QString kInvitedNowhere = QStringLiteral("karim.saadi@gmail.com");

// Three people the owner's computer shows the page to: Yacine, employee of
// the fixture's store, owner of another and invited to a third; Nadia, new,
// with none; Karim, invited to a store this back end does not hold. Made
// once per run on another computer.
void addPeople(ScreenFixture& fixture) {
    // The flag lasts for the whole process, so whichever state runs first makes the people and the
    // others reuse them.
    static bool added = false;
    if (added) return;
    added = true;
    testing::TemporaryBackend& backend = fixture.backend();
    testing::Device& elsewhere = backend.addDevice();
    // Signing up on the other device leaves the session here untouched. The returned ids are kept
    // because the user documents and the membership entries below are keyed by them.
    const QString yacine = elsewhere.signUp(kWithStores);
    elsewhere.signOut();
    const QString nadia = elsewhere.signUp(kWithout);
    elsewhere.signOut();
    const QString karim = elsewhere.signUp(kInvitedNowhere);
    elsewhere.signOut();

    // Fills what the three profiles have in common; stores and invites stay empty for the caller
    // to set.
    const auto profile = [](const QString& uid, const QString& email, const char* first, const char* last,
                            const char* phone) {
        User user{.uid = uid};
        user.email = email;
        user.firstName = QString::fromUtf8(first);
        user.lastName = QString::fromUtf8(last);
        user.phoneNumber = QString::fromLatin1(phone);
        user.address = Address{.geopoint = {36.75, 3.06},
                               .place_id = 21,
                               .display_name = QStringLiteral("5 Rue Larbi Ben M'hidi, Alger")};
        return user;
    };
    // The name is read as UTF-8 because it may carry accents, while the id and phone are plain
    // Latin-1.
    const auto storeFields = [](const char* id, const char* name, const char* phone) {
        const Store store{.id = QString::fromLatin1(id),
                          .name = QString::fromUtf8(name),
                          .currency = QStringLiteral("DZD"),
                          .phone = {QString::fromLatin1(phone)},
                          .email = QStringLiteral("contact@example.dz"),
                          .type = QStringLiteral("fire")};
        return store.json().toMap();
    };
    backend.seedStore(QStringLiteral("atlas-securite"), {{yacine, QStringLiteral("owner")}},
                      storeFields("atlas-securite", "Atlas Sécurité Incendie", "+213550778899"));
    // Seeded without members: the invitation is added to this store by the batch below.
    backend.seedStore(
        QStringLiteral("sahel-extincteurs"), {},
        storeFields("sahel-extincteurs", "Sahel Extincteurs et Protection Civile", "+213661223344"));

    User withStores = profile(yacine, kWithStores, "Yacine", "Brahimi", "+213550445566");
    // A membership is held on both sides, here in the user's document and again in the store's
    // own. The two must agree: employee here matches the "employees." entry written to the
    // fixture's store below, and manager matches the "invites." entry of the third store.
    withStores.stores = {{QString::fromLatin1(ScreenFixture::kStoreId), Role::employee},
                         {QStringLiteral("atlas-securite"), Role::owner}};
    withStores.invites = {{QStringLiteral("sahel-extincteurs"), Role::manager}};
    engine::db::Batch batch;
    batch.append(testing::merge(QStringLiteral("users/") + yacine, withStores.json().toMap()));
    batch.append(testing::merge(QStringLiteral("users/") + nadia,
                                profile(nadia, kWithout, "Nadia", "Ferhat", "+213770112233").json().toMap()));
    User invitedNowhere = profile(karim, kInvitedNowhere, "Karim", "Saadi", "+213661556677");
    // Nothing here seeds this store, so the invitation leads nowhere; that is what the
    // missing-store state shows.
    invitedNowhere.invites = {{QStringLiteral("tizi-extincteurs"), Role::employee}};
    batch.append(testing::merge(QStringLiteral("users/") + karim, invitedNowhere.json().toMap()));
    // The key names one person's entry under employees, rather than giving a whole new employees
    // map.
    batch.append(testing::update(QStringLiteral("stores/") + QString::fromLatin1(ScreenFixture::kStoreId),
                                 {{QStringLiteral("employees.") + yacine, QStringLiteral("employee")}}));
    batch.append(testing::update(QStringLiteral("stores/sahel-extincteurs"),
                                 {{QStringLiteral("invites.") + yacine, QStringLiteral("manager")}}));
    backend.commitPastTheRules(batch);
}

// The page for the person, signed in here while the page lives; the owner
// comes back with the store chosen once it has gone (the sign-in screen,
// next, waits for that).
QWidget* pageFor(ScreenFixture& fixture, const QString& email) {
    // The accounts must exist before the sign-in below.
    addPeople(fixture);
    testing::Device& device = fixture.backend().device();
    device.signOut();
    device.signIn(email);
    // Signing in does not mean that the profile has been read, so this waits up to ten seconds for
    // it. The stream's value may be absent, or present without a user; value_or turns both into an
    // empty optional. Comparing the email keeps the profile of the person signed in before from
    // ending the wait too early.
    const bool shown = QTest::qWaitFor(
        [&] {
            const auto user = AuthService::userStream().value().value_or(std::nullopt);
            return user && user->email == email && user->isSignedUp();
        },
        10000);
    if (!shown) throw std::runtime_error("pick-store screen: the profile did not arrive");
    auto* page = new PickStorePage(QStringLiteral("pickStore"));
    // Runs when the page is destroyed, whoever deletes it. The fixture is captured by reference
    // and has to outlive the page.
    QObject::connect(page, &QObject::destroyed, [&fixture] {
        testing::Device& owner = fixture.backend().device();
        owner.signOut();
        owner.signIn(fixture.ownerEmail());
        StoreService::changeLocalStoreID(QString::fromLatin1(ScreenFixture::kStoreId));
    });
    return page;
}

// The start link read, every tile's store known and every element in its place.
bool settled(QWidget* screen) {
    // The screen itself has to be the page; anything else counts as not settled. The link is
    // checked first, then the tiles, then the animations.
    auto* page = qobject_cast<PickStorePageState*>(screen);
    if (!page || !page->linkRead()) return false;
    for (const PickStoreTile* tile : page->tiles())
        if (tile->loading()) return false;
    // Elements hidden within the screen are skipped, so one that is not shown cannot hold the
    // screen back. isVisibleTo judges relative to the screen, so the answer does not depend on the
    // screen itself being shown.
    for (const StaggeredEntrance* element : screen->findChildren<StaggeredEntrance*>())
        if (element->isVisibleTo(screen) && !element->settled()) return false;
    return true;
}

}  // namespace

// The three ordinary screens differ only in the person signed in: one with stores and an
// invitation, one with nothing, and one invited to a store that does not exist.
ScreenEntry pickStoreScreen() {
    ScreenEntry entry{QStringLiteral("pick-store"),
                      [](ScreenFixture& fixture) -> QWidget* { return pageFor(fixture, kWithStores); },
                      settled, std::chrono::seconds(10)};
    entry.states = {
        {QStringLiteral("no-store"),
         [](ScreenFixture& fixture) -> QWidget* { return pageFor(fixture, kWithout); }, settled},
        {QStringLiteral("missing-store"),
         [](ScreenFixture& fixture) -> QWidget* { return pageFor(fixture, kInvitedNowhere); }, settled},
        {QStringLiteral("hostile"),
         [](ScreenFixture& fixture) -> QWidget* {
             return HostileNames::asOwner(fixture,
                                          [] { return new PickStorePage(QStringLiteral("pickStore")); });
         },
         settled},
    };
    return entry;
}
