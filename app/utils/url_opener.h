#pragma once

#include <QUrl>
#include <functional>

// How a link should be opened; on the desktop every mode opens it with the
// program the system has for it.
enum class LaunchMode { platformDefault, inAppWebView, externalApplication, externalNonBrowserApplication };

// Opens links outside the app. The platform part can be replaced (tests do).
class UrlOpener {
public:
    struct Platform {
        std::function<bool(const QUrl&)> canOpen;
        std::function<bool(const QUrl&, LaunchMode)> open;
    };

    static bool canOpen(const QUrl& url);
    static bool open(const QUrl& url, LaunchMode mode);

    // An empty platform brings back the desktop's.
    static void setPlatform(Platform platform);
};
