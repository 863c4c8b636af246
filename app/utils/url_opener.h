#pragma once

#include <QUrl>

#include "engine/plugins/url_launcher_plugin.h"

using LaunchMode = engine::LaunchMode;

// Opens links outside the app through the platform's link opener. Without
// one (a program run without its host, as most tests are) no link can be
// opened: both answers are no.
class UrlOpener {
public:
    static bool canOpen(const QUrl& url);
    static bool open(const QUrl& url, LaunchMode mode);
};
