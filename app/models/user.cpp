/*
 * Turns a stored map into a user and back, makes changed copies, and answers what roles the user
 * has and whether the profile is complete. Role questions look a store id up in the user's own
 * maps through roleIn; permission() alone goes further and compares the result with the current
 * store's employees, which it gets from ModelServices. No method here alters the object it is
 * called on.
 */
#include "models/user.h"

#include "extensions/my_date_time.h"
#include "models/json_reader.h"
#include "models/model_fields.h"
#include "models/model_services.h"
#include "models/store.h"

using namespace Qt::Literals::StringLiterals;

using fields::orNull;
using fields::replace;

namespace {

// Absent and empty text both count as not filled in.
bool filled(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

}  // namespace

User User::fromJson(const QVariantMap& map) {
    // Read ahead of the initializer, which needs it twice: to see whether there is an address and
    // to parse it.
    const auto address = json::optionalMap(map, u"address"_s);
    // Designated initializers must follow the order in which the fields are declared, so a new
    // field goes in the same place here as in the struct. A missing "active" reads as true and a
    // missing "requestDelete" as false, while "newUser" keeps absence apart from false.
    return {.uid = json::requireString(map, u"uid"_s),
            .active = json::optionalBool(map, u"active"_s, true),
            .requestDelete = json::optionalBool(map, u"requestDelete"_s, false),
            .newUser = json::isAbsent(map, u"newUser"_s)
                           ? std::nullopt
                           : std::optional(json::requireBool(map, u"newUser"_s)),
            .createdAt = json::readDate(map, u"createdAt"_s),
            .dateOfBirth = json::readDate(map, u"dateOfBirth"_s, true),
            .email = json::optionalString(map, u"email"_s),
            .name = json::optionalString(map, u"name"_s),
            .firstName = json::optionalString(map, u"firstName"_s),
            .lastName = json::optionalString(map, u"lastName"_s),
            .occupation = json::optionalString(map, u"occupation"_s),
            .phoneNumber = json::optionalString(map, u"phoneNumber"_s),
            .address = address ? std::optional(Address::fromJson(*address)) : std::nullopt,
            .avatar = json::optionalString(map, u"avatar"_s),
            .primaryAddress = json::optionalInt(map, u"primaryAddress"_s),
            .stores = json::roleMap(map, u"stores"_s),
            .invites = json::roleMap(map, u"invites"_s)};
}

JsonMap User::json() const {
    JsonMap map{{u"uid"_s, uid}, {u"active"_s, active}, {u"requestDelete"_s, requestDelete}};
    // Absent texts written through this leave no key at all, unlike the name and occupation below.
    const auto putText = [&map](const QString& key, const std::optional<QString>& text) {
        if (text) map.insert(key, *text);
    };
    putText(u"email"_s, email);
    putText(u"firstName"_s, firstName);
    putText(u"lastName"_s, lastName);
    putText(u"phoneNumber"_s, phoneNumber);
    putText(u"avatar"_s, avatar);
    if (address) map.insert(u"address"_s, address->json().toMap());
    if (newUser) map.insert(u"newUser"_s, *newUser);
    // A first sign-in takes the server's time of creation.
    if (createdAt) map.insert(u"createdAt"_s, MyDateTime::toDB(*createdAt, newUser == true));
    if (dateOfBirth) map.insert(u"dateOfBirth"_s, MyDateTime::toDB(*dateOfBirth));
    // These three keys are written even without a value, then as null. A user with nothing but a
    // uid thus yields uid, active, requestDelete, null name, occupation and primaryAddress, and
    // the two role maps.
    map.insert(u"name"_s, orNull(name));
    map.insert(u"occupation"_s, orNull(occupation));
    map.insert(u"primaryAddress"_s,
               primaryAddress ? QVariant(qlonglong(*primaryAddress)) : QVariant::fromValue(nullptr));
    map.insert(u"stores"_s, json::roleMapToJson(stores));
    map.insert(u"invites"_s, json::roleMapToJson(invites));
    return map;
}

// An unset change means "keep", so a field cannot be made absent again this way. Role maps are
// replaced whole, not merged: to add one store, pass the full map with it included. Fields that
// Changes lacks, such as uid and the dates, carry over.
User User::copyWith(const Changes& changes) const {
    User copy = *this;
    replace(copy.address, changes.address);
    replace(copy.avatar, changes.avatar);
    replace(copy.email, changes.email);
    replace(copy.firstName, changes.firstName);
    replace(copy.invites, changes.invites);
    replace(copy.lastName, changes.lastName);
    replace(copy.newUser, changes.newUser);
    replace(copy.phoneNumber, changes.phoneNumber);
    replace(copy.stores, changes.stores);
    return copy;
}

// The user's side only; permission() also asks the store's side.
std::optional<Role> User::hasStoreRole(const QString& storeId) const {
    return roleIn(stores, storeId);
}

std::optional<Role> User::hasInvite(const QString& storeId) const {
    return roleIn(invites, storeId);
}

// Without a current store the answer is no. Both sides must name the same role: two different
// roles refuse even if each had manager rights, and once they are equal, testing one of them is
// enough.
bool User::permission() const {
    const std::optional<Store> store = ModelServices::instance().currentStore();
    if (!store) return false;
    const auto mine = hasStoreRole(store->id);
    const auto theirs = roleIn(store->employees, uid);
    return mine && theirs && *mine == *theirs && mine->hasManager();
}

// Trimming removes the joining space when a part is missing: "Ada" without a last name gives
// "Ada", and no names at all give an empty text.
QString User::displayName() const {
    return (firstName.value_or(QString()) + u' ' + lastName.value_or(QString())).trimmed();
}

// The address need only be present; its contents are not looked at. Email is not required.
bool User::isSignedUp() const {
    return filled(firstName) && filled(lastName) && address && !uid.isEmpty() && filled(phoneNumber);
}

// Fits operator==: equal uids have equal lengths, so equal users hash alike. A uid of 28
// characters gives 56.
size_t qHash(const User& user, size_t) {
    return size_t(user.uid.length()) * 2;
}
