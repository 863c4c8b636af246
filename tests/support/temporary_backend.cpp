/*
 * Sets up a backend in a temporary folder and devices that act as separate clients of it. Each
 * Device has its own sign-in, database and file bridges, but all share one backend, so they work
 * on the same data. The first device is installed for the app at once; others take over when their
 * install() is called. Calls that return tasks are awaited, so tests can use them as plain
 * functions.
 */
#include "tests/support/temporary_backend.h"

#include <QDir>

#include "backend/document_store.h"
#include "backend/documents_file.h"
#include "backend/functions_server.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "plugins/file_storage/file_storage_bridge.h"
#include "plugins/secure_storage/secure_storage.h"
#include "plugins/sign_in/sign_in_bridge.h"
#include "tests/support/await_task.h"
#include "tests/support/quick_password_cost.h"
#include "utils/platform_plugins.h"

namespace testing {

// The name sets the secrets file, as in first-secrets.json, so each device keeps its own session.
Device::Device(std::shared_ptr<backend::BackendThread> backend, const QString& folder, const QString& name,
               const QString& functionsBaseUrl, const GoogleEndpoints& google)
    : secrets_(std::make_shared<plugins::SecureStorage>("tavok-test", folder + "/" + name + "-secrets.json",
                                                        false)),
      signIn_(std::make_unique<plugins::SignInBridge>(
          backend, secrets_,
          plugins::SignInBridge::Google{{QString(), google.clientSecret, google.authorizationEndpoint,
                                         google.tokenEndpoint, google.userInfoEndpoint},
                                        google.openBrowser})),
      database_(std::make_unique<plugins::CloudDatabaseBridge>(backend)),
      files_(std::make_unique<plugins::FileStorageBridge>(backend)) {
    files_->setBaseUrl(functionsBaseUrl);
    // Connected before restoreSession(), so the user of a restored session reaches the database
    // and file bridges too.
    signIn_->onCallerChanged([this](const QString& uid) {
        database_->setCallerUid(uid);
        files_->setCallerUid(uid);
    });
    awaitTask(signIn_->restoreSession());
}

Device::~Device() = default;

// Hands over plain pointers, so the device must outlive its time as the installed one.
void Device::install() {
    PlatformPlugins::install(
        {nullptr, nullptr, database_.get(), nullptr, signIn_.get(), nullptr, files_.get()});
}

QString Device::signUp(const QString& email, const QString& password) {
    return awaitTask(signIn_->createAccount(email, password)).account.uid;
}

QString Device::signIn(const QString& email, const QString& password) {
    return awaitTask(signIn_->signInWithEmail(email, password)).account.uid;
}

void Device::signOut() {
    awaitTask(signIn_->signOut());
}

TemporaryBackend::TemporaryBackend(GoogleEndpoints google)
    : google_(std::move(google)),
      backend_(backend::startBackend({.documentsFile = documentsFile(),
                                      .dataFolder = dir_.path(),
                                      .passwordCost = quickPasswordCost()})),
      functions_(std::make_unique<backend::FunctionsServer>(backend_)) {
    devices_.push_back(
        std::make_unique<Device>(backend_, dir_.path(), "first", functions_->baseUrl(), google_));
    device().install();
}

// The plugins are withdrawn before the devices they point to are destroyed; the functions server,
// whose address the devices hold, stops last.
TemporaryBackend::~TemporaryBackend() {
    PlatformPlugins::install({});
    devices_.clear();
    functions_->stop();
}

QString TemporaryBackend::documentsFile() const {
    return dir_.filePath(backend::documentsFileName);
}

// The first device counts, so the first one added is "device-2". It is not installed here.
Device& TemporaryBackend::addDevice() {
    const QString name = QStringLiteral("device-%1").arg(devices_.size() + 1);
    devices_.push_back(std::make_unique<Device>(backend_, dir_.path(), name, functions_->baseUrl(), google_));
    return *devices_.back();
}

// Writes a membership on both sides: for store "s1" and {"u1": "owner"}, users/u1 gets stores
// {"s1": "owner"} and stores/s1 gets employees {"u1": "owner"}.
void TemporaryBackend::seedStore(const QString& storeId, const QMap<QString, QString>& roleByUid,
                                 const QVariantMap& storeFields) {
    QVariantMap employees;
    engine::db::Batch batch;
    for (auto it = roleByUid.constBegin(); it != roleByUid.constEnd(); ++it) {
        employees.insert(it.key(), it.value());
        batch.append({engine::db::WriteKind::Merge,
                      "users/" + it.key(),
                      {{"uid", it.key()}, {"stores", QVariantMap{{storeId, it.value()}}}}});
    }
    // "id" and "employees" are inserted last, so they replace the same keys in storeFields.
    QVariantMap fields = storeFields;
    fields.insert("id", storeId);
    fields.insert("employees", employees);
    batch.prepend({engine::db::WriteKind::Set, "stores/" + storeId, fields});
    commitPastTheRules(batch);
}

// Goes straight to the document store instead of through a device's bridge, so no caller's uid is
// involved.
void TemporaryBackend::commitPastTheRules(const engine::db::Batch& batch) {
    backend_->call<void>([&](backend::BackendStores& stores) { stores.documents().commit(batch); });
}

}  // namespace testing
