#include "plugins/url_launcher/url_launcher_plugin_impl.h"

#include <QDesktopServices>

namespace plugins {

// The desktop cannot tell beforehand whether a program will take the link:
// any well-formed link with a scheme is offered to it.
bool UrlLauncherPluginImpl::canOpen(const QUrl& url) const {
    return url.isValid() && !url.scheme().isEmpty();
}

bool UrlLauncherPluginImpl::open(const QUrl& url, engine::LaunchMode /*mode*/) {
    return QDesktopServices::openUrl(url);
}

}  // namespace plugins
