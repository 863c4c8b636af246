#pragma once

#include "engine/plugins/share_plugin.h"

namespace plugins {

// The clipboard, the disk and the mail program of the desktop.
class SharePluginImpl : public engine::SharePlugin {
public:
    bool copyToClipboard(const QString& text) override;
    void saveToFile(const QString& path, const QByteArray& bytes) override;
    bool openLink(const QUrl& link) override;
};

}  // namespace plugins
