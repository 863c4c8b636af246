#pragma once

#include <utility>

#include "utils/platform_plugins.h"

namespace testing {

// A platform plugin put in place beside those already installed, while it
// lives: `InstalledPlugin<&PlatformPlugins::Set::share, plugins::SharePluginImpl>`.
// It takes itself away at the end unless something installed since has
// already replaced it (a temporary back end installs a whole new set).
template <auto Field, class Plugin>
class InstalledPlugin : public Plugin {
public:
    template <class... Arguments>
    explicit InstalledPlugin(Arguments&&... arguments) : Plugin(std::forward<Arguments>(arguments)...) {
        PlatformPlugins::Set plugins = PlatformPlugins::installed();
        plugins.*Field = this;
        PlatformPlugins::install(plugins);
    }
    ~InstalledPlugin() override {
        PlatformPlugins::Set plugins = PlatformPlugins::installed();
        if (plugins.*Field != this) return;
        plugins.*Field = nullptr;
        PlatformPlugins::install(plugins);
    }
    InstalledPlugin(const InstalledPlugin&) = delete;
    InstalledPlugin& operator=(const InstalledPlugin&) = delete;
};

}  // namespace testing
