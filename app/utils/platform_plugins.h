#pragma once

namespace engine {
class Engine;
class CloudDatabasePlugin;
class DeepLinksPlugin;
class FileStoragePlugin;
class WindowManagerPlugin;
}  // namespace engine

// The platform plugins the host registered, looked up once when the logic
// starts. A plugin the host did not publish is null.
class PlatformPlugins {
public:
    static void init(engine::Engine& engine);

    static engine::DeepLinksPlugin* deepLinks() { return deepLinks_; }
    static engine::CloudDatabasePlugin* cloudDatabase() { return cloudDatabase_; }
    static engine::WindowManagerPlugin* windowManager() { return windowManager_; }
    static engine::FileStoragePlugin* fileStorage() { return fileStorage_; }

private:
    static inline engine::DeepLinksPlugin* deepLinks_ = nullptr;
    static inline engine::CloudDatabasePlugin* cloudDatabase_ = nullptr;
    static inline engine::WindowManagerPlugin* windowManager_ = nullptr;
    static inline engine::FileStoragePlugin* fileStorage_ = nullptr;
};
