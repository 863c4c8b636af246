#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

#include "engine/date_time.h"
#include "models/address.h"
#include "models/json_map.h"
#include "utils/number.h"

// A customer of a store, kept under "stores/{storeId}/clients/{id}".
// Fields bear the names of their keys; a value is made with designated
// initializers and changed only through copyWith.
struct Client {
    using Text = std::optional<QString>;

    QString id{};
    QString storeID{};
    QString firstName{};
    QString lastName{};
    QString phoneNumber{};
    Text avatar{};
    Text email{};
    Text carType{};
    Text yearModel{};
    std::optional<Address> address{};
    // Kept as stored: an integer stays an integer.
    Number fireExtinguisherCapacity = 0;
    QString fireExtinguisherUnit = QStringLiteral("kg");
    Text rc{}, mf{}, nif{}, ai{}, nis{}, rib{}, activity{}, socialCapital{};
    engine::DateTime createdAt = engine::DateTime::now();
    bool deleted = false;
    // Not yet saved.
    bool isNew = false;

    // Throws FormatError on a missing required key or a value of another kind.
    static Client fromJson(const QVariantMap& map);
    // With serverTime the database stamps "createdAt" (a new client).
    JsonMap json(bool serverTime = false) const;
    // A new client of the selected store, under the given id or a new one.
    static Client empty(const std::optional<QString>& id = std::nullopt);

    // Each given value replaces its field; forceAddressNull removes the
    // address, even one given in the same call.
    struct Changes {
        Text activity{};
        std::optional<Address> address{};
        Text ai{}, avatar{}, carType{}, email{};
        std::optional<Number> fireExtinguisherCapacity{};
        Text fireExtinguisherUnit{}, firstName{};
        bool forceAddressNull = false;
        std::optional<bool> isNew{};
        Text lastName{}, mf{}, nif{}, nis{}, phoneNumber{}, rc{}, rib{}, socialCapital{}, yearModel{};
    };
    Client copyWith(const Changes& changes) const;

    // Not trimmed: a client without names gives a single blank.
    QString displayName() const { return firstName + u' ' + lastName; }
    bool hasAvatar() const { return avatar && !avatar->isEmpty(); }
    // The client's page on the product's web site.
    QUrl link() const;

    bool operator==(const Client& other) const { return id == other.id; }
};
