/*
 * Converts a client to and from its document map, makes blank clients for the selected store and
 * derives changed copies. fromJson and json name their keys separately, so a new stored field has
 * to be added to both, and to Changes and copyWith if it may be edited. A copy keeps its id, store
 * and creation time, because Changes has no field for them; as operator== compares ids alone, an
 * edited copy still equals its original.
 */
#include "models/client.h"

#include "extensions/my_date_time.h"
#include "models/json_reader.h"
#include "models/model_fields.h"
#include "models/model_services.h"
#include "utils/app_settings.h"

using json::optionalString;

using fields::orNull;
using fields::replace;

Client Client::fromJson(const QVariantMap& map) {
    // An absent address is allowed, but one that is there must pass Address::fromJson, which
    // throws without a usable point; a bad address therefore stops the whole client from being
    // read.
    const auto address = json::optionalMap(map, QStringLiteral("address"));
    return {.id = json::requireString(map, QStringLiteral("id")),
            .storeID = json::requireString(map, QStringLiteral("storeID")),
            .firstName = json::requireString(map, QStringLiteral("firstName")),
            .lastName = json::requireString(map, QStringLiteral("lastName")),
            .phoneNumber = json::requireString(map, QStringLiteral("phoneNumber")),
            .avatar = optionalString(map, QStringLiteral("avatar")),
            .email = optionalString(map, QStringLiteral("email")),
            .carType = optionalString(map, QStringLiteral("carType")),
            .yearModel = optionalString(map, QStringLiteral("yearModel")),
            .address = address ? std::optional(Address::fromJson(*address)) : std::nullopt,
            .fireExtinguisherCapacity = json::requireNumber(map, QStringLiteral("fireExtinguisherCapacity")),
            .fireExtinguisherUnit = json::requireString(map, QStringLiteral("fireExtinguisherUnit")),
            .rc = optionalString(map, QStringLiteral("rc")),
            .mf = optionalString(map, QStringLiteral("mf")),
            .nif = optionalString(map, QStringLiteral("nif")),
            .ai = optionalString(map, QStringLiteral("ai")),
            .nis = optionalString(map, QStringLiteral("nis")),
            .rib = optionalString(map, QStringLiteral("rib")),
            .activity = optionalString(map, QStringLiteral("activity")),
            .socialCapital = optionalString(map, QStringLiteral("socialCapital")),
            .createdAt = *json::readDate(map, QStringLiteral("createdAt")),
            .deleted = json::optionalBool(map, QStringLiteral("deleted"), false),
            .isNew = json::optionalBool(map, QStringLiteral("isNew"), false)};
}

// The key "displayName" is derived from both names and fromJson does not read it back, so it must
// be written anew whenever a name changes. deleted and isNew are not among the keys; reading this
// map back gives false for both.
JsonMap Client::json(bool serverTime) const {
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("storeID"), storeID},
        {QStringLiteral("firstName"), firstName},
        {QStringLiteral("lastName"), lastName},
        {QStringLiteral("displayName"), displayName()},
        {QStringLiteral("phoneNumber"), phoneNumber},
        {QStringLiteral("avatar"), orNull(avatar)},
        {QStringLiteral("email"), orNull(email)},
        {QStringLiteral("carType"), orNull(carType)},
        {QStringLiteral("yearModel"), orNull(yearModel)},
        {QStringLiteral("address"),
         address ? QVariant(address->json().toMap()) : QVariant::fromValue(nullptr)},
        {QStringLiteral("createdAt"), MyDateTime::toDB(createdAt, serverTime)},
        {QStringLiteral("fireExtinguisherCapacity"), json::toVariant(fireExtinguisherCapacity)},
        {QStringLiteral("fireExtinguisherUnit"), fireExtinguisherUnit},
        {QStringLiteral("rc"), orNull(rc)},
        {QStringLiteral("mf"), orNull(mf)},
        {QStringLiteral("nif"), orNull(nif)},
        {QStringLiteral("ai"), orNull(ai)},
        {QStringLiteral("nis"), orNull(nis)},
        {QStringLiteral("rib"), orNull(rib)},
        {QStringLiteral("activity"), orNull(activity)},
        {QStringLiteral("socialCapital"), orNull(socialCapital)},
    };
}

// Members not named here take their defaults: empty names and phone number, capacity 0, unit "kg",
// the current time and no address. The optional texts are set to an empty string, so has_value()
// is true for them although they are blank. An id passed in is used as it is; newClientId() is
// called only without one.
Client Client::empty(const std::optional<QString>& id) {
    const ModelServices& services = ModelServices::instance();
    const QString none;
    return {.id = id ? *id : services.newClientId(),
            .storeID = services.selectedStoreId().value_or(none),
            .avatar = none,
            .email = none,
            .carType = none,
            .yearModel = none,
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

Client Client::copyWith(const Changes& changes) const {
    Client copy = *this;
    replace(copy.activity, changes.activity);
    replace(copy.address, changes.address);
    replace(copy.ai, changes.ai);
    replace(copy.avatar, changes.avatar);
    replace(copy.carType, changes.carType);
    replace(copy.email, changes.email);
    replace(copy.fireExtinguisherCapacity, changes.fireExtinguisherCapacity);
    replace(copy.fireExtinguisherUnit, changes.fireExtinguisherUnit);
    replace(copy.firstName, changes.firstName);
    // This has to come after the address is replaced above; done earlier, an address given in the
    // same call would be put back.
    if (changes.forceAddressNull) copy.address.reset();
    replace(copy.isNew, changes.isNew);
    replace(copy.lastName, changes.lastName);
    replace(copy.mf, changes.mf);
    replace(copy.nif, changes.nif);
    replace(copy.nis, changes.nis);
    replace(copy.phoneNumber, changes.phoneNumber);
    replace(copy.rc, changes.rc);
    replace(copy.rib, changes.rib);
    replace(copy.socialCapital, changes.socialCapital);
    replace(copy.yearModel, changes.yearModel);
    return copy;
}

// Setting the path by itself keeps an id with "?" or "#" inside the path instead of starting a
// query or fragment; id c42 gives the path "/clients/c42".
QUrl Client::link() const {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(AppSettings::webDomain());
    url.setPath(QStringLiteral("/clients/") + id);
    return url;
}
