/*
 * Registers the platform plugins with the engine and then joins the back-end ones. A table pairs
 * each plugin name with a registration function; one loop asks the engine for the registrar of
 * that name and passes it to the function.
 */
#include "host/platform_plugins.h"

#include "engine/engine.h"
#include "engine/plugins/plugin_names.h"
#include "host/backend_bridges.h"
#include "plugins/backend_core/backend_core_plugin.h"
#include "plugins/cloud_database/cloud_database_plugin.h"
#include "plugins/connectivity/connectivity_plugin.h"
#include "plugins/deep_links/deep_links_plugin.h"
#include "plugins/file_selector/file_selector_plugin.h"
#include "plugins/file_storage/file_storage_plugin.h"
#include "plugins/printing/printing_plugin.h"
#include "plugins/screen_info/screen_info_plugin.h"
#include "plugins/secure_storage/secure_storage_plugin.h"
#include "plugins/share/share_plugin.h"
#include "plugins/sign_in/sign_in_plugin.h"
#include "plugins/tray/tray_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "plugins/window_manager/window_manager_plugin.h"

namespace host {

void registerPlatformPlugins(engine::Engine& engine) {
    namespace names = engine::plugin_names;
    using Registration = void (*)(engine::PluginRegistrar&);
    // A further plugin needs a line here. The functions are plain pointers, so an entry can
    // capture nothing and gets all it works with from the registrar.
    const std::pair<const char*, Registration> plugins[] = {
        {names::kDeepLinks, plugins::registerDeepLinksPlugin},
        {names::kCloudDatabase, plugins::registerCloudDatabasePlugin},
        {names::kConnectivity, plugins::registerConnectivityPlugin},
        {names::kFileSelector, plugins::registerFileSelectorPlugin},
        {names::kSignIn, plugins::registerSignInPlugin},
        {names::kBackendCore, plugins::registerBackendCorePlugin},
        {names::kFileStorage, plugins::registerFileStoragePlugin},
        {names::kSecureStorage, plugins::registerSecureStoragePlugin},
        {names::kPrinting, plugins::registerPrintingPlugin},
        {names::kScreenInfo, plugins::registerScreenInfoPlugin},
        {names::kShare, plugins::registerSharePlugin},
        {names::kTray, plugins::registerTrayPlugin},
        {names::kUrlLauncher, plugins::registerUrlLauncherPlugin},
        {names::kWindowManager, plugins::registerWindowManagerPlugin},
    };
    // Runs from top to bottom, so deep links register first and the window manager last.
    for (const auto& [name, registration] : plugins) registration(engine.registrarForPlugin(name));
    // Must follow the loop: it looks the bridges up by name and skips those it does not find, so
    // an earlier call would leave them unjoined without an error.
    connectBackendBridges(engine);
}

}  // namespace host
