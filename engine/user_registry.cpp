/*
 * Keeps named values in an INI file through a settings object that lives for one call only.
 * Reading, writing and removing build their key the same way, so a value is found again under the
 * path and name it was stored with.
 */
#include "engine/user_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "engine/ini_value.h"

namespace engine {
namespace {

QString settingsKey(const QString& keyPath, const QString& name) {
    QString key = keyPath;
    // QSettings separates groups by slashes: "Software\Classes\tavok" with the name "x" becomes
    // "Software/Classes/tavok/x".
    key.replace('\\', '/');
    return key + '/' + name;
}

}  // namespace

UserRegistry::UserRegistry(QString path) : path_(std::move(path)) {}

QString UserRegistry::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tavok/registry.ini";
}

QVariant UserRegistry::value(const QString& keyPath, const QString& name) const {
    QSettings settings(path_, QSettings::IniFormat);
    // A file that cannot be read or parsed answers like a missing value.
    if (settings.status() != QSettings::NoError) return {};
    return settings.value(settingsKey(keyPath, name));
}

bool UserRegistry::setValue(const QString& keyPath, const QString& name, const QVariant& value) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSettings settings(path_, QSettings::IniFormat);
    const QString key = settingsKey(keyPath, name);
    if (iniHolds(settings, key, value)) return settings.status() == QSettings::NoError;
    settings.setValue(key, value);
    // Writes now, because status() can tell of a failed write only after it was tried.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool UserRegistry::remove(const QString& keyPath, const QString& name) {
    QSettings settings(path_, QSettings::IniFormat);
    settings.remove(settingsKey(keyPath, name));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace engine
