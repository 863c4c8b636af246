#pragma once

#include <QUrl>

#include "engine/plugin.h"

namespace engine {

// How a link should be opened; on the desktop every mode hands it to the
// program the system has for it.
enum class LaunchMode { platformDefault, inAppWebView, externalApplication, externalNonBrowserApplication };

// Opening links with the system's programs: the browser, the mail program.
class UrlLauncherPlugin : public Plugin {
public:
    // Whether the system would take the link, asked before opening it.
    virtual bool canOpen(const QUrl& url) const = 0;
    // Hands the link over; whether the system took it.
    virtual bool open(const QUrl& url, LaunchMode mode) = 0;
};

}  // namespace engine
