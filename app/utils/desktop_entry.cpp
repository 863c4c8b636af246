#include "utils/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace {

// One argument in double quotes, with the characters that keep a meaning
// inside them escaped by a backslash.
QString desktopEntryQuotedArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// The escapes of a string value, applied to the whole value before the
// reader splits its arguments.
QString desktopEntryEscapedValue(const QString& value) {
    QString escaped;
    for (const QChar c : value) {
        if (c == '\\')
            escaped += QStringLiteral("\\\\");
        else if (c == '\n')
            escaped += QStringLiteral("\\n");
        else if (c == '\t')
            escaped += QStringLiteral("\\t");
        else if (c == '\r')
            escaped += QStringLiteral("\\r");
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace

QString DesktopEntry::execValue(const QString& program, const QString& fieldCodes) {
    // A "%" of the path is a literal one, not a field code.
    QString command = desktopEntryQuotedArgument(program).replace('%', QStringLiteral("%%"));
    if (!fieldCodes.isEmpty()) command += ' ' + fieldCodes;
    return desktopEntryEscapedValue(command);
}

void DesktopEntry::write(const QString& path, const Keys& keys) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString text = QStringLiteral("[Desktop Entry]\n");
    for (const auto& [key, value] : keys) text += key + '=' + value + '\n';
    // The program writes its entries on every start: the same text again
    // leaves the file (and the disk's sync) alone.
    const QByteArray bytes = text.toUtf8();
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes) return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

void DesktopEntry::remove(const QString& path) {
    QFile file(path);
    if (file.exists() && !file.remove())
        throw std::runtime_error(
            QStringLiteral("Cannot remove %1: %2").arg(path, file.errorString()).toStdString());
}
