#include "utils/platform_plugins.h"

#include "engine/engine.h"
#include "engine/plugins/backend_core_plugin.h"
#include "engine/plugins/cloud_database_plugin.h"
#include "engine/plugins/connectivity_plugin.h"
#include "engine/plugins/deep_links_plugin.h"
#include "engine/plugins/file_storage_plugin.h"
#include "engine/plugins/plugin_names.h"
#include "engine/plugins/sign_in_plugin.h"
#include "engine/plugins/window_manager_plugin.h"

void PlatformPlugins::init(engine::Engine& engine) {
    namespace names = engine::plugin_names;
    deepLinks_ = engine.plugin<engine::DeepLinksPlugin>(names::kDeepLinks);
    backendCore_ = engine.plugin<engine::BackendCorePlugin>(names::kBackendCore);
    cloudDatabase_ = engine.plugin<engine::CloudDatabasePlugin>(names::kCloudDatabase);
    connectivity_ = engine.plugin<engine::ConnectivityPlugin>(names::kConnectivity);
    signIn_ = engine.plugin<engine::SignInPlugin>(names::kSignIn);
    windowManager_ = engine.plugin<engine::WindowManagerPlugin>(names::kWindowManager);
    fileStorage_ = engine.plugin<engine::FileStoragePlugin>(names::kFileStorage);
}
