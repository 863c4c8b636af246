#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

#include "backend/backend_thread.h"

namespace backend {
class FunctionsServer;
}
namespace plugins {
class CloudDatabaseBridge;
class FileStorageBridge;
class SecureStorage;
class SignInBridge;
}  // namespace plugins

namespace testing {

// Where a device's Google sign-in goes (a loopback fake of Google's endpoints)
// and the browser that opens its login page. The OAuth client id comes later,
// by registerGoogleProvider, as at start-up. Empty: no Google sign-in.
struct GoogleEndpoints {
    QString clientSecret;
    QUrl authorizationEndpoint;
    QUrl tokenEndpoint;
    QUrl userInfoEndpoint;
    std::function<bool(const QUrl&)> openBrowser;
};

// One device of a temporary back end: the bridges the logic reaches, joined
// as the host joins them (they act for whoever is signed in here).
class Device {
public:
    Device(std::shared_ptr<backend::BackendThread> backend, const QString& folder, const QString& name,
           const QString& functionsBaseUrl, const GoogleEndpoints& google = {});
    ~Device();

    plugins::SignInBridge& signIn() { return *signIn_; }
    plugins::CloudDatabaseBridge& database() { return *database_; }
    plugins::FileStorageBridge& files() { return *files_; }

    // Makes this device the one the logic's services use.
    void install();
    // Creates an account, signs it in here, and gives its uid.
    QString signUp(const QString& email, const QString& password = QStringLiteral("a-Passw0rd-1"));
    QString signIn(const QString& email, const QString& password = QStringLiteral("a-Passw0rd-1"));
    void signOut();

private:
    std::shared_ptr<plugins::SecureStorage> secrets_;
    std::unique_ptr<plugins::SignInBridge> signIn_;
    std::unique_ptr<plugins::CloudDatabaseBridge> database_;
    std::unique_ptr<plugins::FileStorageBridge> files_;
};

// The whole embedded back end on a temporary folder: documents, accounts
// (hashing passwords at the smallest cost) and files on one back-end thread,
// and the functions server on a free loopback port. The first device is
// installed for the logic (its database, sign-in and file storage); the app's
// services are pointed at its functions by an AppServicesFixture. More devices
// share the same back end, as a second computer of the same company would.
class TemporaryBackend {
public:
    // Every device's Google sign-in uses the given endpoints.
    explicit TemporaryBackend(GoogleEndpoints google = {});
    ~TemporaryBackend();

    QString folder() const { return dir_.path(); }
    QString documentsFile() const;
    backend::FunctionsServer& functions() { return *functions_; }
    backend::BackendThread& backend() { return *backend_; }
    Device& device() { return *devices_.front(); }
    Device& addDevice();

    // Writes into the documents past the access rules, as the back end
    // itself writes (the functions, an account's activation): the live
    // listeners hear it at once.
    void commitPastTheRules(const engine::db::Batch& batch);
    // A store with its members, written into the documents past the access
    // rules as the membership operations leave them: the store's "employees"
    // and each member's "stores" agree. Other fields of the store document
    // may be given.
    void seedStore(const QString& storeId, const QMap<QString, QString>& roleByUid,
                   const QVariantMap& storeFields = {});

private:
    QTemporaryDir dir_;
    GoogleEndpoints google_;
    std::shared_ptr<backend::BackendThread> backend_;
    std::unique_ptr<backend::FunctionsServer> functions_;
    std::vector<std::unique_ptr<Device>> devices_;
};

}  // namespace testing
