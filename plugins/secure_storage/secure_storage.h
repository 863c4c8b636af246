#pragma once

#include <QString>
#include <memory>

#include "engine/plugins/secure_storage_plugin.h"
#include "plugins/secure_storage/owner_only_file.h"

namespace plugins {

// The desktop's key store (Secret Service, KWallet) through QtKeychain; when
// none answers, the owner-only file. A key store that failed once is not asked
// again in this run, so a missing one costs one failed call. Calls still
// running when the object goes finish on their own copy of its state.
class SecureStorage : public engine::SecureStoragePlugin {
public:
    SecureStorage(QString service, QString fallbackFile, bool useKeyStore = true);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // Where the secrets of this user go when the desktop has no key store.
    static QString defaultFallbackFile();
    // TAVOK_SECURE_STORAGE=file keeps the key store out (machines without a desktop session).
    static bool keyStoreWanted();

private:
    struct State {
        QString service;
        OwnerOnlyFile fallback;
        bool useKeyStore;
    };
    std::shared_ptr<State> state_;
};

}  // namespace plugins
