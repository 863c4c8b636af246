#pragma once

#include "plugins/printing/printing_plugin_impl.h"
#include "utils/platform_plugins.h"

namespace testing {

// The real printing plugin in place beside the plugins installed before, as
// the host publishes it; taken away again at the end. Make it after anything
// that installs a whole set (a temporary back end does).
class PrintingPluginInPlace {
public:
    PrintingPluginInPlace() { put(&plugin_); }
    ~PrintingPluginInPlace() { put(nullptr); }
    PrintingPluginInPlace(const PrintingPluginInPlace&) = delete;
    PrintingPluginInPlace& operator=(const PrintingPluginInPlace&) = delete;

private:
    static void put(engine::PrintingPlugin* plugin) {
        PlatformPlugins::Set plugins = PlatformPlugins::installed();
        plugins.printing = plugin;
        PlatformPlugins::install(plugins);
    }

    plugins::PrintingPluginImpl plugin_;
};

}  // namespace testing
