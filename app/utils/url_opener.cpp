#include "utils/url_opener.h"

#include <QDesktopServices>

namespace {

// The desktop cannot tell beforehand whether a program will take the link:
// any well-formed link with a scheme is offered to it.
UrlOpener::Platform desktop() {
    return {[](const QUrl& url) { return url.isValid() && !url.scheme().isEmpty(); },
            [](const QUrl& url, LaunchMode) { return QDesktopServices::openUrl(url); }};
}

UrlOpener::Platform& current() {
    static UrlOpener::Platform platform = desktop();
    return platform;
}

}  // namespace

bool UrlOpener::canOpen(const QUrl& url) {
    return current().canOpen(url);
}

bool UrlOpener::open(const QUrl& url, LaunchMode mode) {
    return current().open(url, mode);
}

void UrlOpener::setPlatform(Platform platform) {
    current() = platform.canOpen && platform.open ? std::move(platform) : desktop();
}
