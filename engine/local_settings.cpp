/*
 * Keeps one process-wide settings store, created as an INI file at the default path on first use
 * unless setInstance() put another there before. IniSettings holds only the path: each read or
 * write opens its own QSettings and turns a bad status into a SettingsError. A write that would
 * change nothing leaves the file alone.
 */
#include "engine/local_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include "engine/ini_value.h"

namespace engine {
namespace {

QMutex instanceMutex;
std::shared_ptr<LocalSettings>& instanceSlot() {
    static std::shared_ptr<LocalSettings> settings;
    return settings;
}

QString statusText(QSettings::Status status) {
    return status == QSettings::FormatError ? QStringLiteral("the file is not a valid settings file")
                                            : QStringLiteral("the file cannot be accessed");
}

}  // namespace

LocalSettings& LocalSettings::instance() {
    QMutexLocker lock(&instanceMutex);
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_shared<IniSettings>(defaultPath());
    return *slot;
}

// The mutex guards the slot, not the references instance() has handed out. Replacing the store can
// destroy the old one, so do it while nobody still uses such a reference.
void LocalSettings::setInstance(std::shared_ptr<LocalSettings> settings) {
    QMutexLocker lock(&instanceMutex);
    instanceSlot() = std::move(settings);
}

QString LocalSettings::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tavok/settings.ini";
}

IniSettings::IniSettings(QString path) : path_(std::move(path)) {}

QVariant IniSettings::value(const QString& key) const {
    QSettings settings(path_, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        throw SettingsError(
            QStringLiteral("Cannot read %1: %2").arg(path_, statusText(settings.status())).toStdString());
    return settings.value(key);
}

void IniSettings::setValue(const QString& key, const QVariant& value) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSettings settings(path_, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        throw SettingsError(
            QStringLiteral("Cannot read %1: %2").arg(path_, statusText(settings.status())).toStdString());
    // An invalid value never counts as held, so a removal always goes on to the file.
    if (iniHolds(settings, key, value)) return;
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
    // Without this the write could wait until the destructor, too late for the status check below
    // to see a failure and throw.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw SettingsError(
            QStringLiteral("Cannot write %1: %2").arg(path_, statusText(settings.status())).toStdString());
}

}  // namespace engine
