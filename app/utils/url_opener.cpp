/*
 * Asks the installed launcher plugin, fetched anew at each call so that a replaced plugin is used
 * at once.
 */
#include "utils/url_opener.h"

#include "utils/platform_plugins.h"

bool UrlOpener::canOpen(const QUrl& url) {
    const engine::UrlLauncherPlugin* launcher = PlatformPlugins::urlLauncher();
    return launcher && launcher->canOpen(url);
}

bool UrlOpener::open(const QUrl& url, LaunchMode mode) {
    engine::UrlLauncherPlugin* launcher = PlatformPlugins::urlLauncher();
    return launcher && launcher->open(url, mode);
}
