#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

struct Product;
struct Client;
struct Store;
struct User;

// What models ask of the running app (the selected store, the signed-in user,
// new ids, documents to load). The app installs the real services at start-up;
// tests install their own, so models never reach for globals in tests.
class ModelServices {
public:
    virtual ~ModelServices() = default;

    // The installed services; throws std::logic_error when none is installed.
    static ModelServices& instance();
    // Not owned; nullptr uninstalls.
    static void setInstance(ModelServices* services);
    static bool isInstalled();

    // The id of the selected store, absent when none is selected.
    virtual std::optional<QString> selectedStoreId() const = 0;
    // The current store, absent when there is none.
    virtual std::optional<Store> currentStore() const = 0;
    // The uid of the signed-in user, absent when nobody is signed in.
    virtual std::optional<QString> signedInUid() const = 0;
    // The signed-in user, absent when nobody is signed in.
    virtual std::optional<User> signedInUser() const = 0;

    // New document ids in the current store's collections.
    virtual QString newProductId() const = 0;
    virtual QString newRequestId() const = 0;
    virtual QString newClientId() const = 0;
    // A new id in the stores collection.
    virtual QString newStoreId() const = 0;

    // Documents of the current store and users, absent when not found or unreadable.
    virtual QCoro::Task<std::optional<Product>> getProductById(QString productId) const = 0;
    virtual QCoro::Task<std::optional<Client>> getClient(QString clientId) const = 0;
    virtual QCoro::Task<std::optional<User>> getUser(QString uid) const = 0;
};
