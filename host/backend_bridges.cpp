/*
 * Wires the back end's bridges to one another by callbacks, which carry the base address and the
 * caller's uid to the bridges that use them. Each bridge may be absent, and then only its own
 * links are left out.
 */
#include "host/backend_bridges.h"

#include "engine/async/detach.h"
#include "engine/engine.h"
#include "engine/plugins/plugin_names.h"
#include "plugins/backend_core/backend_core_bridge.h"
#include "plugins/cloud_database/cloud_database_bridge.h"
#include "plugins/file_storage/file_storage_bridge.h"
#include "plugins/sign_in/sign_in_bridge.h"

namespace host {

void connectBackendBridges(engine::Engine& engine) {
    namespace names = engine::plugin_names;
    // The plugins live as long as the engine, which outlives every call below.
    auto* database = engine.plugin<plugins::CloudDatabaseBridge>(names::kCloudDatabase);
    auto* files = engine.plugin<plugins::FileStorageBridge>(names::kFileStorage);
    auto* core = engine.plugin<plugins::BackendCoreBridge>(names::kBackendCore);
    auto* signIn = engine.plugin<plugins::SignInBridge>(names::kSignIn);

    if (core && files) core->onStarted([files](const QString& baseUrl) { files->setBaseUrl(baseUrl); });
    // Without sign-in there is no caller to pass on and no session to restore.
    if (!signIn) return;
    signIn->onCallerChanged([database, files](const QString& uid) {
        if (database) database->setCallerUid(uid);
        if (files) files->setCallerUid(uid);
    });
    // Comes last, so that a caller reported during the restore already finds the callback above.
    engine::detach(signIn->restoreSession());
}

}  // namespace host
