#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include "engine/plugin.h"

namespace engine {

// The system's half of sharing; what is offered, and where a file goes, the
// logic's share dialog decides.
class SharePlugin : public Plugin {
public:
    // Whether the clipboard took the text.
    virtual bool copyToClipboard(const QString& text) = 0;
    // Writes the bytes to the file at path, replacing it whole. Throws
    // std::runtime_error with the system's reason when it cannot; a file
    // already there is then left as it was.
    virtual void saveToFile(const QString& path, const QByteArray& bytes) = 0;
    // Hands a link (a mailto: message) to the program the system has for it;
    // whether one took it.
    virtual bool openLink(const QUrl& link) = 0;
};

}  // namespace engine
