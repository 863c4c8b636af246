#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <map>
#include <optional>

#include "engine/date_time.h"
#include "models/address.h"
#include "models/json_map.h"
#include "models/role.h"

struct Product;
struct User;

// A company using the system, kept under "stores/{id}". Fields bear the
// names of their keys; a value is made with designated initializers and
// changed only through copyWith.
struct Store {
    using Text = std::optional<QString>;
    using Roles = std::map<QString, Role>;

    QString id{};
    QString name{};
    QString subName{};
    // ISO 4217 code.
    QString currency{};
    Text logo{}, cover{};
    QStringList phone{};
    // Messaging numbers.
    QStringList whatsapp{};
    QString email{};
    QString type{};
    Address address = Address::empty();
    engine::DateTime createdAt = engine::DateTime::now();
    // User id to role; a membership counts only when the user's own stores agree.
    Roles employees{};
    Roles invites{};
    Text rc{}, mf{}, nif{}, ai{}, nis{}, rib{}, activity{}, socialCapital{};
    // Value-added tax in percent.
    double tva = 19;
    // Reminder SMS per client in each expiry stage.
    int smsPerClient = 1;
    QStringList legalPhotos{};
    bool deleted = false;
    bool isNew = false;

    // Throws FormatError on a missing required key, a value of another kind
    // or a name that is no role.
    static Store fromJson(const QVariantMap& map);
    // With serverTime the database stamps "createdAt" (a store not yet written).
    JsonMap json(bool serverTime = false) const;
    // A new store owned by the signed-in user; throws std::runtime_error when
    // nobody is signed in.
    static Store empty(const std::optional<QString>& id = std::nullopt,
                       const std::optional<QString>& currency = std::nullopt);

    // Each given value replaces its field.
    struct Changes {
        Text activity{};
        std::optional<Address> address{};
        Text ai{}, cover{}, currency{}, email{};
        std::optional<Roles> employees{}, invites{};
        Text logo{}, mf{}, name{}, nif{}, nis{};
        std::optional<QStringList> phone{};
        Text rc{}, rib{};
        std::optional<int> smsPerClient{};
        Text socialCapital{}, subName{};
        std::optional<double> tva{};
        std::optional<QStringList> whatsapp{};
    };
    Store copyWith(const Changes& changes) const;

    // Every stored field equal, role maps regardless of order.
    bool deepCompare(const Store& other) const;
    // The signed-in user holds at least the role here, agreed by both sides.
    bool permission(Role required) const;
    // The role the user's own document gives for this store.
    std::optional<Role> role(const User& user) const;
    // The profile is complete enough to work with.
    bool isFullStore() const;

    // The sample products a new store receives, read once.
    static const QList<Product>& defaultProduct();

    bool operator==(const Store& other) const { return id == other.id; }
};

size_t qHash(const Store& store, size_t seed = 0);
