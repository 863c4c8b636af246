/*
 * Sets one default handler by editing the file as a list of lines. setDefault() reads the lines,
 * finds the default group, replaces or inserts the entry, and swaps in the new file only if a line
 * changed.
 */
#include "utils/mime_apps_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <stdexcept>

namespace {

constexpr auto kMimeAppsDefaultGroup = "[Default Applications]";

bool mimeAppsIsGroupHeader(const QString& line) {
    return line.trimmed().startsWith('[');
}

QString mimeAppsKeyOf(const QString& line) {
    const qsizetype equals = line.indexOf('=');
    // A line without "=" gives an empty key, and a commented-out entry keeps its "#", so neither
    // matches a type.
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

QStringList mimeAppsReadLines(const QString& path) {
    QFile file(path);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // The final line break leaves an empty last piece; kept, it would add a blank line at each
    // write.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

QString MimeAppsList::path() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/mimeapps.list");
}

void MimeAppsList::setDefault(const QString& mimeType, const QString& desktopFile) {
    const QString file = path();
    QStringList lines = mimeAppsReadLines(file);
    const QStringList before = lines;
    const QString entry = mimeType + '=' + desktopFile;

    const qsizetype header = lines.indexOf(kMimeAppsDefaultGroup);
    if (header < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
        lines << kMimeAppsDefaultGroup << entry;
    } else {
        qsizetype end = header + 1;
        // Starts at the header, so an empty group gets its entry right below it. With the header
        // at 0, a key at 1, a blank at 2 and the next group at 3, the entry goes in at 2, before
        // the blank.
        qsizetype lastKey = header;
        bool replaced = false;
        for (; end < lines.size() && !mimeAppsIsGroupHeader(lines[end]); ++end) {
            if (mimeAppsKeyOf(lines[end]) == mimeType) {
                // The loop goes on, so a repeated key is replaced as well.
                lines[end] = entry;
                replaced = true;
            }
            if (!lines[end].trimmed().isEmpty()) lastKey = end;
        }
        if (!replaced) lines.insert(lastKey + 1, entry);
    }

    // Already the default (set by an earlier start): the file is left alone.
    if (lines == before) return;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and commit() renames it into place, so a failure leaves
    // the old list whole.
    if (!out.open(QIODevice::WriteOnly) || out.write((lines.join('\n') + '\n').toUtf8()) < 0 || !out.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2").arg(file, out.errorString()).toStdString());
}
