#pragma once

#include "engine/plugins/url_launcher_plugin.h"

namespace plugins {

// Links handed to the desktop's programs through QDesktopServices.
class UrlLauncherPluginImpl : public engine::UrlLauncherPlugin {
public:
    bool canOpen(const QUrl& url) const override;
    bool open(const QUrl& url, engine::LaunchMode mode) override;
};

}  // namespace plugins
