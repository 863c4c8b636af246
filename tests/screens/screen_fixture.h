#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "models/client.h"
#include "models/product.h"
#include "models/product_request.h"
#include "tests/support/app_services_fixture.h"
#include "tests/support/printing_plugin_in_place.h"
#include "tests/support/recording_service_ui.h"
#include "tests/support/temporary_backend.h"

// What every screen is rendered on: a temporary back end, the printing plugin
// and the app's services, local settings in a temporary folder, and a signed-in owner of
// the store "Feu Stop" with a few clients, products and requests in every
// status, all written through the services as the app writes them. Made
// once per run; the names, ids and past dates are fixed, expiry dates are
// counted from today so each expiry stage keeps its requests.
class ScreenFixture {
public:
    static constexpr const char* kStoreId = "feu-stop";

    // Throws std::runtime_error when the fixture cannot be set up.
    ScreenFixture();
    ~ScreenFixture();

    QString ownerUid() const { return ownerUid_; }
    QString ownerEmail() const;
    // Signs the owner out while the holder lives (the screens of a signed-out
    // user); the owner is signed in again as it goes.
    void signOutUntilGone(QObject* holder);
    // Waits (10 s at most) until the owner and the store are back after a
    // screen before signed someone else in.
    static void awaitStore();
    const QList<Client>& clients() const { return clients_; }
    const QList<Product>& products() const { return products_; }
    const QList<ProductRequest>& requests() const { return requests_; }
    // The back end itself, for screens that add people of their own.
    testing::TemporaryBackend& backend() { return *backend_; }

private:
    void signUpOwner();
    void openStore();
    void addClients();
    void addProducts();
    void addRequests();

    QTemporaryDir settingsDir_;
    std::unique_ptr<testing::TemporaryBackend> backend_;
    // As the host publishes it: the settings page offers printing where Qt can print.
    std::unique_ptr<testing::PrintingPluginInPlace> printing_;
    std::unique_ptr<testing::AppServicesFixture> services_;
    // Banners the services raise are kept, not shown over the screens.
    testing::RecordingServiceUi serviceUi_;
    QString ownerUid_;
    QList<Client> clients_;
    QList<Product> products_;
    QList<ProductRequest> requests_;
};
