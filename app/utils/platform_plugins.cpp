#include "utils/platform_plugins.h"

#include "engine/engine.h"
#include "engine/plugins/cloud_database_plugin.h"
#include "engine/plugins/deep_links_plugin.h"
#include "engine/plugins/file_storage_plugin.h"
#include "engine/plugins/plugin_names.h"
#include "engine/plugins/window_manager_plugin.h"

void PlatformPlugins::init(engine::Engine& engine) {
    namespace names = engine::plugin_names;
    deepLinks_ = engine.plugin<engine::DeepLinksPlugin>(names::kDeepLinks);
    cloudDatabase_ = engine.plugin<engine::CloudDatabasePlugin>(names::kCloudDatabase);
    windowManager_ = engine.plugin<engine::WindowManagerPlugin>(names::kWindowManager);
    fileStorage_ = engine.plugin<engine::FileStoragePlugin>(names::kFileStorage);
}
