#pragma once

#include <QList>
#include <QString>
#include <utility>

// Files of the freedesktop.org desktop entry format, which the desktop reads
// for start at log-on and for link handlers.
class DesktopEntry {
public:
    using Keys = QList<std::pair<QString, QString>>;

    // The Exec value that runs the program with the given field codes after
    // it (for example "%u"): the path quoted, so blanks and quotes in it hold.
    static QString execValue(const QString& program, const QString& fieldCodes = {});
    // Writes a "[Desktop Entry]" group with the keys in order, replacing the
    // file; throws std::runtime_error when the file cannot be written.
    static void write(const QString& path, const Keys& keys);
    // Removes the file; throws std::runtime_error when it stays.
    static void remove(const QString& path);
};
