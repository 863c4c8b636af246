/*
 * Holds the keys that tie a plugin's registration to its lookup: Engine::registrarForPlugin() and
 * Engine::plugin() have to receive the same text, since a lookup under an unregistered name
 * returns null.
 */
#pragma once

// Registration names of the platform plugins, in the order the host registers them.
namespace engine::plugin_names {

// The engine's map compares names as QString text, not by address, so the logic library's own copy
// of a constant finds the same registrar.
inline constexpr const char* kDeepLinks = "deep_links";
inline constexpr const char* kCloudDatabase = "cloud_database";
inline constexpr const char* kConnectivity = "connectivity";
inline constexpr const char* kFileSelector = "file_selector";
inline constexpr const char* kSignIn = "sign_in";
inline constexpr const char* kBackendCore = "backend_core";
inline constexpr const char* kFileStorage = "file_storage";
inline constexpr const char* kSecureStorage = "secure_storage";
inline constexpr const char* kPrinting = "printing";
inline constexpr const char* kScreenInfo = "screen_info";
inline constexpr const char* kShare = "share";
inline constexpr const char* kTray = "tray";
inline constexpr const char* kUrlLauncher = "url_launcher";
inline constexpr const char* kWindowManager = "window_manager";

}  // namespace engine::plugin_names
