/*
 * Answers the models' service calls from public fields that a test fills in, and registers itself
 * as the ModelServices instance while it lives. Lookups by id read the maps, and new ids come from
 * one counter.
 */
#pragma once

#include <QMap>
#include <QString>
#include <optional>

#include "models/client.h"
#include "models/model_services.h"
#include "models/product.h"
#include "models/store.h"
#include "models/user.h"

namespace testing {

// Services for models under test: whatever the test puts in its fields.
// Installed for its lifetime.
class FakeModelServices : public ModelServices {
public:
    FakeModelServices() { ModelServices::setInstance(this); }
    // The destructor clears the instance and does not restore an earlier one, so two of these
    // should not overlap.
    ~FakeModelServices() override { ModelServices::setInstance(nullptr); }
    FakeModelServices(const FakeModelServices&) = delete;
    FakeModelServices& operator=(const FakeModelServices&) = delete;

    std::optional<QString> storeId;
    std::optional<Store> store;
    // Both signed-in getters read this field. It is separate from the users map, so getUser()
    // finds the signed-in user only if the test adds it there too.
    std::optional<User> user;
    QMap<QString, Product> products;
    QMap<QString, Client> clients;
    QMap<QString, User> users;
    // The counter is shared by the four kinds of id: a product and then a client get "product-1"
    // and "client-2". It is mutable because the id methods are const.
    mutable int idsGiven = 0;

    std::optional<QString> selectedStoreId() const override { return storeId; }
    std::optional<Store> currentStore() const override { return store; }
    std::optional<QString> signedInUid() const override {
        return user ? std::optional(user->uid) : std::nullopt;
    }
    std::optional<User> signedInUser() const override { return user; }
    QString newProductId() const override { return QStringLiteral("product-%1").arg(++idsGiven); }
    QString newRequestId() const override { return QStringLiteral("request-%1").arg(++idsGiven); }
    QString newClientId() const override { return QStringLiteral("client-%1").arg(++idsGiven); }
    QString newStoreId() const override { return QStringLiteral("store-%1").arg(++idsGiven); }

    QCoro::Task<std::optional<Product>> getProductById(QString productId) const override {
        co_return found(products, productId);
    }
    QCoro::Task<std::optional<Client>> getClient(QString clientId) const override {
        co_return found(clients, clientId);
    }
    QCoro::Task<std::optional<User>> getUser(QString uid) const override { co_return found(users, uid); }

private:
    // Returns a copy of the entry, or nullopt when the key is absent.
    template <class T>
    static std::optional<T> found(const QMap<QString, T>& map, const QString& key) {
        const auto entry = map.constFind(key);
        return entry == map.constEnd() ? std::nullopt : std::optional<T>(*entry);
    }
};

}  // namespace testing
