#include "utils/url_opener.h"

#include <QDesktopServices>

namespace {

// The desktop cannot tell beforehand whether a program will take the link:
// any well-formed link with a scheme is offered to it.
UrlOpener::Platform desktop() {
    return {[](const QUrl& url) { return url.isValid() && !url.scheme().isEmpty(); },
            [](const QUrl& url, LaunchMode) { return QDesktopServices::openUrl(url); }};
}

UrlOpener::Platform& currentUrlPlatform() {
    static UrlOpener::Platform platform = desktop();
    return platform;
}

}  // namespace

bool UrlOpener::canOpen(const QUrl& url) {
    return currentUrlPlatform().canOpen(url);
}

bool UrlOpener::open(const QUrl& url, LaunchMode mode) {
    return currentUrlPlatform().open(url, mode);
}

void UrlOpener::setPlatform(Platform platform) {
    currentUrlPlatform() = platform.canOpen && platform.open ? std::move(platform) : desktop();
}
