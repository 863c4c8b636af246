/*
 * Creates the secure storage with its service name, its fallback file and the environment's choice
 * about the key store, and publishes it to the registrar.
 */
#include "plugins/secure_storage/secure_storage_plugin.h"

#include "engine/plugin_registrar.h"
#include "plugins/secure_storage/secure_storage.h"

namespace plugins {

void registerSecureStoragePlugin(engine::PluginRegistrar& registrar) {
    registrar.publish(std::make_shared<SecureStorage>(QStringLiteral("Tavok Quilm"),
                                                      SecureStorage::defaultFallbackFile(),
                                                      SecureStorage::keyStoreWanted()));
}

}  // namespace plugins
