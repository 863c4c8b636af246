#pragma once

#include "models/model_services.h"

// What models ask of the running app, answered by the store and sign-in
// services. The app services hold one; installed once at start-up, until they end.
class AppModelServices : public ModelServices {
public:
    // The app services' instance, installed as ModelServices::instance().
    static void install();

    std::optional<QString> selectedStoreId() const override;
    std::optional<Store> currentStore() const override;
    std::optional<QString> signedInUid() const override;
    std::optional<User> signedInUser() const override;

    QString newProductId() const override;
    QString newRequestId() const override;
    QString newClientId() const override;
    QString newStoreId() const override;

    // A stored document that cannot be read as its model counts as absent.
    QCoro::Task<std::optional<Product>> getProductById(QString productId) const override;
    QCoro::Task<std::optional<Client>> getClient(QString clientId) const override;
    QCoro::Task<std::optional<User>> getUser(QString uid) const override;
};
