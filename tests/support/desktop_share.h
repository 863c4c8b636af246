#pragma once

#include "installed_plugin.h"
#include "plugins/share/share_plugin_impl.h"

namespace testing {

// The desktop's clipboard, disk and mail program as the logic's share plugin
// while it lives (the test links share_plugin).
using DesktopShare = InstalledPlugin<&PlatformPlugins::Set::share, plugins::SharePluginImpl>;

}  // namespace testing
