/*
 * Keeps one pointer for each platform plugin interface, so that code anywhere in the program can
 * reach a plugin without being handed it. install() copies a whole Set into the private statics,
 * the accessors read them one by one, and installed() gathers them into a Set again. A new plugin
 * therefore needs a forward declaration, a field in Set, an accessor, a static and a line in both
 * install() and installed().
 */
#pragma once

namespace engine {
// Forward declarations are enough because just pointers are stored and returned; code that calls a
// plugin must include that plugin's own header.
class BackendCorePlugin;
class CloudDatabasePlugin;
class ConnectivityPlugin;
class DeepLinksPlugin;
class FileSelectorPlugin;
class FileStoragePlugin;
class PrintingPlugin;
class ScreenInfoPlugin;
class SharePlugin;
class SignInPlugin;
class TrayPlugin;
class UrlLauncherPlugin;
class WindowManagerPlugin;
}  // namespace engine

// The platform plugins the host registered, looked up once when the logic
// starts (HostView::init). A plugin the host did not publish is null.
class PlatformPlugins {
public:
    // The plugins by interface; a missing one is null.
    struct Set {
        // The field order counts, since installed() fills the Set by position. A swap of two
        // fields here alone does not compile, as the pointer types differ, but a last field
        // forgotten there would silently stay null.
        engine::DeepLinksPlugin* deepLinks = nullptr;
        engine::BackendCorePlugin* backendCore = nullptr;
        engine::CloudDatabasePlugin* cloudDatabase = nullptr;
        engine::ConnectivityPlugin* connectivity = nullptr;
        engine::SignInPlugin* signIn = nullptr;
        engine::WindowManagerPlugin* windowManager = nullptr;
        engine::FileStoragePlugin* fileStorage = nullptr;
        engine::FileSelectorPlugin* fileSelector = nullptr;
        engine::TrayPlugin* tray = nullptr;
        engine::PrintingPlugin* printing = nullptr;
        engine::UrlLauncherPlugin* urlLauncher = nullptr;
        engine::SharePlugin* share = nullptr;
        engine::ScreenInfoPlugin* screenInfo = nullptr;
    };

    // Tests put the bridges of a temporary back end in place; not owned.
    static void install(const Set& plugins);
    // The plugins in place, to replace one of them.
    static Set installed();

    // Each accessor gives the pointer in place at the moment of the call, which may be null, so
    // test it before use as UrlOpener does. A pointer kept from earlier does not follow a later
    // install().
    static engine::DeepLinksPlugin* deepLinks() { return deepLinks_; }
    static engine::BackendCorePlugin* backendCore() { return backendCore_; }
    static engine::CloudDatabasePlugin* cloudDatabase() { return cloudDatabase_; }
    static engine::ConnectivityPlugin* connectivity() { return connectivity_; }
    static engine::SignInPlugin* signIn() { return signIn_; }
    static engine::WindowManagerPlugin* windowManager() { return windowManager_; }
    static engine::FileStoragePlugin* fileStorage() { return fileStorage_; }
    static engine::FileSelectorPlugin* fileSelector() { return fileSelector_; }
    static engine::TrayPlugin* tray() { return tray_; }
    static engine::PrintingPlugin* printing() { return printing_; }
    static engine::UrlLauncherPlugin* urlLauncher() { return urlLauncher_; }
    static engine::SharePlugin* share() { return share_; }
    static engine::ScreenInfoPlugin* screenInfo() { return screenInfo_; }

private:
    // Inline statics exist once for the whole program and start as null, so reading one before
    // install() gives null rather than an undefined value.
    static inline engine::DeepLinksPlugin* deepLinks_ = nullptr;
    static inline engine::BackendCorePlugin* backendCore_ = nullptr;
    static inline engine::CloudDatabasePlugin* cloudDatabase_ = nullptr;
    static inline engine::ConnectivityPlugin* connectivity_ = nullptr;
    static inline engine::SignInPlugin* signIn_ = nullptr;
    static inline engine::WindowManagerPlugin* windowManager_ = nullptr;
    static inline engine::FileStoragePlugin* fileStorage_ = nullptr;
    static inline engine::FileSelectorPlugin* fileSelector_ = nullptr;
    static inline engine::TrayPlugin* tray_ = nullptr;
    static inline engine::PrintingPlugin* printing_ = nullptr;
    static inline engine::UrlLauncherPlugin* urlLauncher_ = nullptr;
    static inline engine::SharePlugin* share_ = nullptr;
    static inline engine::ScreenInfoPlugin* screenInfo_ = nullptr;
};
