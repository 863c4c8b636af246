/*
 * Fills a second store in the test back end with people whose names carry markup, entities, emoji,
 * mixed scripts or great length, and signs its owner in for the life of one screen. people() is
 * the source: make() signs each person up, keeps the resulting User in made() and writes profiles,
 * invitations and both stores. asOwner() and staff() call make() first, and it does its work once
 * per process. clients() touches no back end and only returns values.
 */
#include "tests/screens/hostile_names.h"

#include <QTest>
#include <QWidget>
#include <stdexcept>

#include "models/address.h"
#include "models/store.h"
#include "models/user.h"
#include "services/auth_service.h"
#include "services/store_service.h"
#include "tests/backend/writes.h"
#include "tests/screens/screen_fixture.h"
#include "tests/support/temporary_backend.h"

namespace {

// The piece is 27 characters long, so the loop stops after 12 rounds at 324. The cut to 300 keeps
// 11 whole pieces, 297 characters, and "Ben", so the name does not end in a space.
const QString kLongName = [] {
    // 300 characters in words that wrap and elide as a real long name does.
    QString name;
    while (name.size() < 300) name += QStringLiteral("Benabderrahmane-Boumediene ");
    return name.left(300);
}();

const QString kInvitingStoreId = QStringLiteral("hostile-inviting");

// The role must be a text that Role::fromString knows, because make() dereferences the result
// unchecked. An empty occupation or address leaves that field of the user unset, and invited sends
// the person to the store's invitations instead of its members.
struct Person {
    const char* email;
    QString first;
    QString last;
    QString occupation;
    QString address;
    const char* role;
    bool invited;
};

// The owner has to come first: asOwner() signs in with the first email, and make() gives the first
// person the extra invitation.
QList<Person> people() {
    return {
        {"ali.benali@hostile.dz", QStringLiteral("<b>Ali</b>"), QStringLiteral("<i>Benali</i> &lt;3"),
         QStringLiteral("<img src=x> Gérant &amp; fondateur"),
         QStringLiteral("<a href=\"x\">12 Rue</a> Didouche &lt;Alger&gt;"), "owner", false},
        {"abdelkader@hostile.dz", QStringLiteral("Abdelkader"), kLongName, kLongName, kLongName, "admin",
         false},
        {"amine@hostile.dz", QStringLiteral("محمد Amine"), QStringLiteral("بن <b>علي</b> Benali"),
         QStringLiteral("تقني <u>Technicien</u>"), QStringLiteral("حي السلام، <i>Oran</i>"), "employee",
         false},
        {"nour@hostile.dz", QStringLiteral("Nour 🔥🧯"), QStringLiteral("<u>Haddad</u> 👩‍🚒"),
         QStringLiteral("Livreuse 🚚"), QStringLiteral("Tizi Ouzou 🏔️"), "carrier", false},
        {"invite@hostile.dz", QStringLiteral("<s>Omar</s>"), QStringLiteral("<h1>Zerrouki</h1>"), QString(),
         QString(), "manager", true},
    };
}

// Besides holding the people already written, the list tells make() whether it has run, whether
// the current person is the first, and which number comes next for the phone.
QList<User>& made() {
    static QList<User> staff;
    return staff;
}

// Keeps processing events for up to 10 seconds, so that streams and replies can arrive. Running
// out of time throws, which lets asOwner() undo its sign-in.
void waitUntil(const std::function<bool()>& holds, const char* what) {
    if (!QTest::qWaitFor(holds, 10000)) throw std::runtime_error(std::string("hostile names: ") + what);
}

Address addressNamed(const QString& name) {
    return Address{.geopoint = {36.75, 3.06}, .place_id = 31, .display_name = name};
}

// The store and its people, written once past the rules from another computer.
void make(ScreenFixture& fixture) {
    if (!made().isEmpty()) return;
    testing::TemporaryBackend& backend = fixture.backend();
    // Signing up on a device of its own leaves the session on the fixture's device alone.
    testing::Device& elsewhere = backend.addDevice();
    const QString storeId = QString::fromLatin1(HostileNames::kStoreId);
    QMap<QString, QString> members;
    // Filled in the loop but committed last, because its entries also update the two stores, which
    // are seeded after the loop.
    engine::db::Batch batch;
    for (const Person& person : people()) {
        const QString email = QString::fromLatin1(person.email);
        const QString uid = elsewhere.signUp(email);
        // Each sign-up leaves that person signed in, so the device is cleared before the next one.
        elsewhere.signOut();
        User user{.uid = uid};
        user.email = email;
        user.firstName = person.first;
        user.lastName = person.last;
        // The size of the list is the person's index, as the user is appended at the end of the
        // round: the first gets +213550124400, the second +213550124401.
        user.phoneNumber = QStringLiteral("+21355012%1").arg(4400 + made().size());
        if (!person.occupation.isEmpty()) user.occupation = person.occupation;
        if (!person.address.isEmpty()) user.address = addressNamed(person.address);
        user.dateOfBirth = engine::DateTime::local(1990, 5, 14);
        user.createdAt = engine::DateTime::local(2024, 10, 1);
        const Role role = *Role::fromString(QString::fromLatin1(person.role));
        // The owner is also invited to a store with a 300-character name.
        if (made().isEmpty()) {
            // An invitation is written on both sides, in the user's profile and under the user's
            // id in the store. The list is still empty only for the first person.
            user.invites.insert_or_assign(kInvitingStoreId, Role::manager);
            batch.append(testing::update(QStringLiteral("stores/") + kInvitingStoreId,
                                         {{QStringLiteral("invites.") + uid, Role(Role::manager).name()}}));
        }
        if (person.invited) {
            user.invites.insert_or_assign(storeId, role);
            batch.append(testing::update(QStringLiteral("stores/") + storeId,
                                         {{QStringLiteral("invites.") + uid, role.name()}}));
        } else {
            // Members go into the map handed to seedStore, while the invitee above reaches the
            // store only through the batch.
            user.stores.insert_or_assign(storeId, role);
            members.insert(uid, role.name());
        }
        batch.append(testing::merge(QStringLiteral("users/") + uid, user.json().toMap()));
        // Must stay last in the round: the phone number and the test for the first person both
        // read the size before this.
        made() << user;
    }
    const Store store{.id = storeId,
                      .name = QStringLiteral("<b>Feu</b> &amp; <i>Flamme</i> 🔥 شركة الإطفاء"),
                      .subName = QStringLiteral("<img src=x> Extincteurs &lt;Rouiba&gt;"),
                      .currency = QStringLiteral("DZD"),
                      .phone = {QStringLiteral("+213550998877")},
                      .email = QStringLiteral("contact@hostile.dz"),
                      .type = QStringLiteral("fire"),
                      .address = addressNamed(QStringLiteral("<i>Zone</i> industrielle &lt;Rouiba&gt;"))};
    backend.seedStore(storeId, members, store.json().toMap());
    const Store inviting{.id = kInvitingStoreId,
                         .name = kLongName,
                         .currency = QStringLiteral("DZD"),
                         .phone = {QStringLiteral("+213550998866")},
                         .email = QStringLiteral("contact@inviting.dz"),
                         .type = QStringLiteral("fire")};
    // Seeded without members; the owner's invitation to it comes with the batch.
    backend.seedStore(kInvitingStoreId, {}, inviting.json().toMap());
    // The profiles after the store: seeding writes each member's stores.
    backend.commitPastTheRules(batch);
}

}  // namespace

// To be kept in step with people(), the store's names and clients(), from which the pieces are
// copied. Escaping "&lt;3" gives "&amp;lt;3", which no longer contains the piece. A bare "&amp;"
// would not do, since its escaped form "&amp;amp;" still contains it.
QStringList HostileNames::typedMarkup() {
    return {QStringLiteral("<b>Ali</b>"),     QStringLiteral("<i>Benali</i>"),
            QStringLiteral("&lt;3"),          QStringLiteral("<img src=x>"),
            QStringLiteral("<a href=\"x\">"), QStringLiteral("&lt;Alger&gt;"),
            QStringLiteral("<b>علي</b>"),     QStringLiteral("<u>Technicien</u>"),
            QStringLiteral("<i>Oran</i>"),    QStringLiteral("<u>Haddad</u>"),
            QStringLiteral("<s>Omar</s>"),    QStringLiteral("<h1>Zerrouki</h1>"),
            QStringLiteral("<b>Feu</b>"),     QStringLiteral("<i>Flamme</i>"),
            QStringLiteral("&lt;Rouiba&gt;"), QStringLiteral("<i>Zone</i>"),
            QStringLiteral("<b>Sarl</b>"),    QStringLiteral("<i>Kaci</i>")};
}

QWidget* HostileNames::asOwner(ScreenFixture& fixture, const std::function<QWidget*()>& makeScreen) {
    make(fixture);
    // Gone with the screen, or at once when it cannot be made: either way the
    // fixture's owner comes back.
    auto* holder = new QObject;
    fixture.signOutUntilGone(holder);
    try {
        const QString email = QString::fromLatin1(people().front().email);
        fixture.backend().device().signIn(email);
        // Chosen after the sign-in, so that the choice is made in the new owner's session.
        StoreService::changeLocalStoreID(QString::fromLatin1(kStoreId));
        waitUntil(
            [&] {
                // The stream may have no value yet, or a value that says nobody is signed in;
                // value_or folds both into an empty optional. The same goes for the store below.
                const auto user = AuthService::userStream().value().value_or(std::nullopt);
                const auto store = StoreService::store().value().value_or(std::nullopt);
                // The email tells this owner from the user signed in before. The store must also
                // list everyone: four members and one invitee, so the two sizes have to add up to
                // 5.
                return user && user->email == email && user->isSignedUp() && store &&
                       store->id == QLatin1String(kStoreId) && store->permission(Role::owner) &&
                       store->employees.size() + store->invites.size() == std::size_t(people().size());
            },
            "the store's owner did not get in");
        QWidget* screen = makeScreen();
        // From here the screen owns the holder and takes it along when it is deleted. Until this
        // line nothing owns it, which is why the catch block deletes it.
        holder->setParent(screen);
        return screen;
    } catch (...) {
        // Covers a failed sign-in, a wait that ran out and a screen that threw; the caller still
        // gets the exception.
        delete holder;
        throw;
    }
}

qsizetype HostileNames::staffCount() {
    return people().size();
}

QList<User> HostileNames::staff(ScreenFixture& fixture) {
    make(fixture);
    return made();
}

QList<Client> HostileNames::clients() {
    const auto client = [](const char* id, const QString& first, const QString& last, const char* phone,
                           const QString& addressLine) {
        Client made{.id = QString::fromLatin1(id),
                    .firstName = first,
                    .lastName = last,
                    .phoneNumber = QString::fromLatin1(phone)};
        // An empty line leaves the address unset. Here the text goes into firstLine, whereas
        // addressNamed() puts it into display_name.
        if (!addressLine.isEmpty()) {
            made.address = Address::empty();
            made.address->place_id = 1;
            made.address->firstLine = addressLine;
        }
        return made;
    };
    return {
        client("h-markup", QStringLiteral("<b>Sarl</b> <i>Kaci</i>"), QStringLiteral("Tom &amp; Jerry &lt;3"),
               "+213790333444", QStringLiteral("<img src=x> Zone industrielle")),
        client("h-long", QStringLiteral("Abdelkader"), kLongName, "+213550111222", kLongName),
        client("h-mixed", QStringLiteral("محمد Amine"), QStringLiteral("بن <b>علي</b> Benali"),
               "+213661345678", QStringLiteral("حي السلام، <i>Oran</i>")),
        client("h-emoji", QStringLiteral("Nour 🔥🧯"), QStringLiteral("<u>Haddad</u> 👩‍🚒"),
               "+213540222333", QStringLiteral("Tizi Ouzou 🏔️")),
    };
}
