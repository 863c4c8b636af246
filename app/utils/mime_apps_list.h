#pragma once

#include <QString>

// The user's choice of default applications, $XDG_CONFIG_HOME/mimeapps.list.
// Edited line by line: the file holds lists and comments that a settings
// reader would rewrite.
class MimeAppsList {
public:
    static QString path();
    // Makes the desktop file the default handler of the type, keeping every
    // other line; throws std::runtime_error when the file cannot be read or written.
    static void setDefault(const QString& mimeType, const QString& desktopFile);
};
