#pragma once

#include <QString>
#include <QVariantMap>
#include <map>
#include <optional>

#include "engine/date_time.h"
#include "models/address.h"
#include "models/json_map.h"
#include "models/role.h"

// The profile of a person who signs in, kept under "users/{uid}". Fields
// bear the names of their keys; a value is made with designated
// initializers and changed only through copyWith.
struct User {
    using Text = std::optional<QString>;
    using Roles = std::map<QString, Role>;

    QString uid{};
    bool active = true;
    bool requestDelete = false;
    // The profile was created at a first sign-in.
    std::optional<bool> newUser{};
    std::optional<engine::DateTime> createdAt{};
    std::optional<engine::DateTime> dateOfBirth{};
    Text email{}, name{}, firstName{}, lastName{}, occupation{}, phoneNumber{};
    std::optional<Address> address{};
    Text avatar{};
    std::optional<qint64> primaryAddress{};
    // Store id to the user's role there; a membership counts only when the
    // store's employees agree.
    Roles stores{};
    // Store id to the offered role, not yet accepted.
    Roles invites{};

    // Throws FormatError on a missing uid, a value of another kind or a
    // name that is no role.
    static User fromJson(const QVariantMap& map);
    JsonMap json() const;

    // Each given value replaces its field.
    struct Changes {
        std::optional<Address> address{};
        Text avatar{}, email{}, firstName{};
        std::optional<Roles> invites{};
        Text lastName{};
        std::optional<bool> newUser{};
        Text phoneNumber{};
        std::optional<Roles> stores{};
    };
    User copyWith(const Changes& changes) const;

    std::optional<Role> hasStoreRole(const QString& storeId) const;
    std::optional<Role> hasInvite(const QString& storeId) const;
    // Manager rights in the current store, agreed by both sides.
    bool permission() const;

    QString displayName() const;
    // The profile is complete enough to work with.
    bool isSignedUp() const;

    bool operator==(const User& other) const { return uid == other.uid; }
};

size_t qHash(const User& user, size_t seed = 0);
