/*
 * Converts store records to and from document maps, builds the draft of a new store, and handles
 * copying, comparison and rights. Reading passes the fields through helpers that require a value
 * or allow for its absence, with local checks for the lists of texts. Drafts and permission checks
 * depend on the signed-in user that ModelServices reports. Fields are listed by hand throughout,
 * so a new one has to be added to reading, writing and comparison, and to copying if Changes
 * offers it.
 */
#include "models/store.h"

#include <stdexcept>

#include "extensions/my_date_time.h"
#include "models/json_reader.h"
#include "models/model_fields.h"
#include "models/model_services.h"
#include "models/user.h"

using namespace Qt::Literals::StringLiterals;

using fields::orNull;
using fields::replace;

namespace {

// The database takes lists of values, not string lists.
QVariantList toList(const QStringList& texts) {
    QVariantList list;
    for (const QString& text : texts) list << text;
    return list;
}

QStringList texts(const QVariantList& list, const QString& key) {
    QStringList result;
    for (const QVariant& entry : list) {
        // One entry of another kind fails the whole list; it is neither skipped nor converted.
        if (entry.typeId() != QMetaType::QString)
            throw FormatError(u"\"%1\" must hold texts only"_s.arg(key).toStdString());
        result << entry.toString();
    }
    return result;
}

// A number list may be stored as one text; a value of any other kind holds no number.
QStringList phoneList(const QVariantMap& map, const QString& key) {
    // A missing key is an error, whereas a key that is present with a null or a number gives an
    // empty list.
    if (!map.contains(key)) throw FormatError(u"\"%1\" is missing"_s.arg(key).toStdString());
    const QVariant value = map.value(key);
    if (value.typeId() == QMetaType::QString) return {value.toString()};
    // The type id must match exactly: a QStringList is not a QVariantList and would end up as an
    // empty list, which is why toList converts before writing.
    if (value.typeId() == QMetaType::QVariantList) return texts(value.toList(), key);
    return {};
}

}  // namespace

Store Store::fromJson(const QVariantMap& map) {
    // Designated initialisers must keep the order in which Store declares its fields, and they are
    // evaluated in that order, so with several bad fields the first one decides the error.
    // value_or makes an absent name, subName or currency an empty text, while fields such as logo
    // and rc keep absent and empty apart. The cast of smsPerClient drops any fraction: 2.9 becomes
    // 2.
    return {.id = json::requireString(map, u"id"_s),
            .name = json::optionalString(map, u"name"_s).value_or(QString()),
            .subName = json::optionalString(map, u"subName"_s).value_or(QString()),
            .currency = json::optionalString(map, u"currency"_s).value_or(QString()),
            .logo = json::optionalString(map, u"logo"_s),
            .cover = json::optionalString(map, u"cover"_s),
            .phone = phoneList(map, u"phone"_s),
            .whatsapp = phoneList(map, u"whatsapp"_s),
            .email = json::requireString(map, u"email"_s),
            .type = json::requireString(map, u"type"_s),
            .address = Address::fromJson(json::asMap(map.value(u"address"_s), u"address"_s)),
            .createdAt = *json::readDate(map, u"createdAt"_s),
            .employees = json::roleMap(map, u"employees"_s),
            .invites = json::roleMap(map, u"invites"_s),
            .rc = json::optionalString(map, u"rc"_s),
            .mf = json::optionalString(map, u"mf"_s),
            .nif = json::optionalString(map, u"nif"_s),
            .ai = json::optionalString(map, u"ai"_s),
            .nis = json::optionalString(map, u"nis"_s),
            .rib = json::optionalString(map, u"rib"_s),
            .activity = json::optionalString(map, u"activity"_s),
            .socialCapital = json::optionalString(map, u"socialCapital"_s),
            .tva = json::optionalNumber(map, u"tva"_s, 19).toDouble(),
            .smsPerClient = static_cast<int>(json::optionalNumber(map, u"smsPerClient"_s, 1).toDouble()),
            .legalPhotos = texts(json::requireList(map, u"legalPhotos"_s), u"legalPhotos"_s),
            .deleted = json::optionalBool(map, u"deleted"_s, false),
            .isNew = json::optionalBool(map, u"isNew"_s, false)};
}

JsonMap Store::json(bool serverTime) const {
    // Each key is written even when its field is unset, with orNull standing in for the absent
    // optionals. serverTime affects createdAt only, through toDB.
    return {
        {u"id"_s, id},
        {u"name"_s, name},
        {u"subName"_s, subName},
        {u"currency"_s, currency},
        {u"logo"_s, orNull(logo)},
        {u"cover"_s, orNull(cover)},
        {u"phone"_s, toList(phone)},
        {u"whatsapp"_s, toList(whatsapp)},
        {u"email"_s, email},
        {u"type"_s, type},
        {u"address"_s, address.json().toMap()},
        {u"createdAt"_s, MyDateTime::toDB(createdAt, serverTime)},
        {u"employees"_s, json::roleMapToJson(employees)},
        {u"invites"_s, json::roleMapToJson(invites)},
        {u"rc"_s, orNull(rc)},
        {u"mf"_s, orNull(mf)},
        {u"nif"_s, orNull(nif)},
        {u"ai"_s, orNull(ai)},
        {u"nis"_s, orNull(nis)},
        {u"rib"_s, orNull(rib)},
        {u"activity"_s, orNull(activity)},
        {u"socialCapital"_s, orNull(socialCapital)},
        {u"tva"_s, tva},
        {u"smsPerClient"_s, qlonglong(smsPerClient)},
        {u"legalPhotos"_s, toList(legalPhotos)},
        {u"deleted"_s, deleted},
        {u"isNew"_s, isNew},
    };
}

// Builds a draft marked isNew without saving it. Fields not named in the initialiser, such as
// name, type and createdAt, take the defaults that Store declares.
Store Store::empty(const std::optional<QString>& id, const std::optional<QString>& currency) {
    const ModelServices& services = ModelServices::instance();
    const std::optional<User> user = services.signedInUser();
    // Has to come before the rest, because the contact details, the address and the owner entry
    // are all read from this user.
    if (!user) throw std::runtime_error("a new store needs a signed-in user");
    const QString none;
    // An absent and an empty number both give an empty list, not a list with a blank entry.
    // isFullStore then stays false until a phone is filled in.
    const QStringList numbers =
        user->phoneNumber && !user->phoneNumber->isEmpty() ? QStringList{*user->phoneNumber} : QStringList();
    // An id passed in wins, then the selected store's id; newStoreId is called only when there is
    // neither.
    const QString storeId = id                           ? *id
                            : services.selectedStoreId() ? *services.selectedStoreId()
                                                         : services.newStoreId();
    // Currency falls back to DZD, the Algerian dinar, only when absent; an empty text passed in
    // stays empty. The owner entry alone grants nothing in permission, which also wants the same
    // role in the user's own record.
    return {.id = storeId,
            .currency = currency.value_or(u"DZD"_s),
            .logo = none,
            .cover = none,
            .phone = numbers,
            .whatsapp = numbers,
            .email = user->email.value_or(none),
            .address = user->address.value_or(Address::empty()),
            .employees = {{user->uid, Role::owner}},
            .rc = none,
            .mf = none,
            .nif = none,
            .ai = none,
            .nis = none,
            .rib = none,
            .activity = none,
            .socialCapital = none,
            .isNew = true};
}

Store Store::copyWith(const Changes& changes) const {
    // Changes are applied to a full copy, so this store stays as it is. The id, type, createdAt,
    // legalPhotos, deleted and isNew fields are not replaced below and carry over from the
    // original.
    Store copy = *this;
    replace(copy.activity, changes.activity);
    replace(copy.address, changes.address);
    replace(copy.ai, changes.ai);
    replace(copy.cover, changes.cover);
    replace(copy.currency, changes.currency);
    replace(copy.email, changes.email);
    replace(copy.employees, changes.employees);
    replace(copy.invites, changes.invites);
    replace(copy.logo, changes.logo);
    replace(copy.mf, changes.mf);
    replace(copy.name, changes.name);
    replace(copy.nif, changes.nif);
    replace(copy.nis, changes.nis);
    replace(copy.phone, changes.phone);
    replace(copy.rc, changes.rc);
    replace(copy.rib, changes.rib);
    replace(copy.smsPerClient, changes.smsPerClient);
    replace(copy.socialCapital, changes.socialCapital);
    replace(copy.subName, changes.subName);
    replace(copy.tva, changes.tva);
    replace(copy.whatsapp, changes.whatsapp);
    return copy;
}

bool Store::deepCompare(const Store& other) const {
    // Lists compare in order, so the same phones in another sequence count as a difference.
    // createdAt is compared as an instant in microseconds, leaving out anything else a DateTime
    // may carry.
    return id == other.id && name == other.name && subName == other.subName && currency == other.currency &&
           logo == other.logo && cover == other.cover && phone == other.phone && whatsapp == other.whatsapp &&
           email == other.email && type == other.type && address == other.address &&
           createdAt.microsecondsSinceEpoch() == other.createdAt.microsecondsSinceEpoch() &&
           legalPhotos == other.legalPhotos && employees == other.employees && invites == other.invites &&
           rc == other.rc && mf == other.mf && nif == other.nif && ai == other.ai && nis == other.nis &&
           rib == other.rib && activity == other.activity && socialCapital == other.socialCapital &&
           tva == other.tva && smsPerClient == other.smsPerClient && deleted == other.deleted &&
           isNew == other.isNew;
}

// The role is held twice, in the user's record and in this store's employees, and both must exist
// and agree. With manager in both, a required employee passes and a required admin fails; with
// manager in one and admin in the other, even client is refused.
bool Store::permission(Role required) const {
    const std::optional<User> user = ModelServices::instance().signedInUser();
    if (!user) return false;
    const auto mine = user->hasStoreRole(id);
    const auto found = employees.find(user->uid);
    if (!mine || found == employees.end()) return false;
    return *mine == found->second && *mine >= required;
}

// Reports the user's own record alone, without the comparison with employees that permission
// makes, so it can name a role that permission would refuse.
std::optional<Role> Store::role(const User& user) const {
    return user.hasStoreRole(id);
}

bool Store::isFullStore() const {
    // The emptiness check on phone must precede first(), which needs a non-empty list. Only the
    // first number is examined, so a blank one there makes the store incomplete even if a later
    // one is filled in.
    return !id.isEmpty() && !name.isEmpty() && !currency.isEmpty() && !address.isEmpty() &&
           !phone.isEmpty() && !phone.first().isEmpty() && !employees.empty();
}

size_t qHash(const Store& store, size_t) {
    return size_t(store.id.length()) * 25;
}
