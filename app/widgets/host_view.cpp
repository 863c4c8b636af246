/*
 * Connects the engine's plugins and root view to the application's logic. init() asks the engine
 * for each plugin by name and expected type, passes them all to PlatformPlugins in one call, then
 * remembers the root view in a static pointer. Code that uses rootView() has to run after init(),
 * and a second call replaces the remembered view.
 */
#include "widgets/host_view.h"

#include "engine/engine.h"
#include "engine/plugins/backend_core_plugin.h"
#include "engine/plugins/cloud_database_plugin.h"
#include "engine/plugins/connectivity_plugin.h"
#include "engine/plugins/deep_links_plugin.h"
#include "engine/plugins/file_selector_plugin.h"
#include "engine/plugins/file_storage_plugin.h"
#include "engine/plugins/plugin_names.h"
#include "engine/plugins/printing_plugin.h"
#include "engine/plugins/screen_info_plugin.h"
#include "engine/plugins/share_plugin.h"
#include "engine/plugins/sign_in_plugin.h"
#include "engine/plugins/tray_plugin.h"
#include "engine/plugins/url_launcher_plugin.h"
#include "engine/plugins/window_manager_plugin.h"
#include "utils/platform_plugins.h"

void HostView::init(engine::Engine& engine) {
    namespace names = engine::plugin_names;
    // The braces fill the argument by position, so this order must match the one install()
    // expects; a new plugin goes in at the same place on both sides.
    PlatformPlugins::install({engine.plugin<engine::DeepLinksPlugin>(names::kDeepLinks),
                              engine.plugin<engine::BackendCorePlugin>(names::kBackendCore),
                              engine.plugin<engine::CloudDatabasePlugin>(names::kCloudDatabase),
                              engine.plugin<engine::ConnectivityPlugin>(names::kConnectivity),
                              engine.plugin<engine::SignInPlugin>(names::kSignIn),
                              engine.plugin<engine::WindowManagerPlugin>(names::kWindowManager),
                              engine.plugin<engine::FileStoragePlugin>(names::kFileStorage),
                              engine.plugin<engine::FileSelectorPlugin>(names::kFileSelector),
                              engine.plugin<engine::TrayPlugin>(names::kTray),
                              engine.plugin<engine::PrintingPlugin>(names::kPrinting),
                              engine.plugin<engine::UrlLauncherPlugin>(names::kUrlLauncher),
                              engine.plugin<engine::SharePlugin>(names::kShare),
                              engine.plugin<engine::ScreenInfoPlugin>(names::kScreenInfo)});
    // The pointer is a QPointer: it does not own the widget and turns null when the widget is
    // destroyed, so callers must check for null even after init().
    rootView_ = engine.rootView();
}
