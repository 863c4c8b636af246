#pragma once

#include <QList>
#include <QUrl>

#include "engine/plugins/url_launcher_plugin.h"
#include "installed_plugin.h"

namespace testing {

// Stands for the desktop's link opener, which would start a real browser or
// mail program: keeps the links it is handed and answers as told.
class UrlRecorder : public engine::UrlLauncherPlugin {
public:
    struct Opened {
        QUrl url;
        engine::LaunchMode mode;
    };

    // What canOpen and open answer.
    bool canOpenAnswer = true;
    bool openAnswer = true;
    QList<Opened> opened;

    bool canOpen(const QUrl&) const override { return canOpenAnswer; }
    bool open(const QUrl& url, engine::LaunchMode mode) override {
        opened.append({url, mode});
        return openAnswer;
    }

    QList<QUrl> urls() const {
        QList<QUrl> links;
        for (const Opened& link : opened) links << link.url;
        return links;
    }
};

// The recorder put in place as the logic's link opener while it lives.
using RecordingUrlLauncher = InstalledPlugin<&PlatformPlugins::Set::urlLauncher, UrlRecorder>;

}  // namespace testing
