/*
 * Works out one log path at start, empties the file there, then opens and closes it again for each
 * entry, so no handle stays open between entries. init() has to run before log() for entries to
 * reach the file; until then they go to the debug output alone.
 */
#include "utils/file_logger.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "engine/date_time.h"
#include "engine/log_redaction.h"

QString FileLogger::resolvePath() {
    const QString appData = qEnvironmentVariable("APPDATA");
    // kFileName starts with its own slash, so the folder is joined without one.
    if (!appData.isEmpty()) return appData + kFileName;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return folder + kFileName;
}

void FileLogger::init() {
    path_ = resolvePath();
    // The path is kept even when this first write fails: later entries still try.
    if (!append("--- App Launched at " + engine::DateTime::now().toString() + " ---\n", true)) return;
    qDebug().noquote() << "Log file initialized at" << *path_;
}

void FileLogger::log(const QString& message) {
    // Redacted before either output, so both get the same text.
    const QString entry = '[' + engine::DateTime::now().toString() + "] " + engine::redactSecrets(message);
    qDebug().noquote() << entry;
    if (path_) append(entry + '\n', false);
}

bool FileLogger::append(const QString& text, bool truncate) {
    QFile file(*path_);
    const auto mode = QIODevice::WriteOnly | (truncate ? QIODevice::Truncate : QIODevice::Append);
    if (!file.open(mode) || file.write(text.toUtf8()) < 0) {
        if (truncate) qDebug().noquote() << "Failed to initialize file logger:" << file.errorString();
        return false;
    }
    return true;
}
