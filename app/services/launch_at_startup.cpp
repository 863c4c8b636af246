/*
 * Turns start at log-on on and off through three traces kept together: the Run entry, its approval
 * value and the autostart desktop file. isEnabled reads all three back and is the real state; the
 * persisted flag only mirrors it. init passes that state to switchAutoStart, which ends in enable
 * or disable, and these set the flag before turnOn or turnOff touches the entries.
 */
#include "services/launch_at_startup.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

#include "engine/user_registry.h"
#include "utils/desktop_entry.h"
#include "utils/program_file.h"

namespace {

// An approval whose first byte has its lowest bit set is one the user turned off.
bool launchAtStartupApproved(const QVariant& approval) {
    // A Run entry without an approval value counts as on.
    if (!approval.isValid()) return true;
    const QByteArray bytes = approval.toByteArray();
    // The 2 that turnOn writes has a clear lowest bit and reads as approved; a first byte of 3
    // reads as turned off. Values shorter than two bytes count as approved.
    return bytes.size() < 2 || (bytes[0] & 1) == 0;
}

void launchAtStartupCheck(bool done, const QString& what) {
    if (!done)
        throw std::runtime_error(
            QStringLiteral("Cannot %1 in %2").arg(what, engine::UserRegistry().path()).toStdString());
}

}  // namespace

engine::PersistedValue<bool>& LaunchAtStartup::autoStart() {
    static engine::PersistedValue<bool> value{QStringLiteral("autoStart"), true};
    return value;
}

QCoro::Task<> LaunchAtStartup::init() {
    // A partial set of entries reads as off, so this goes through disable, which deletes what is
    // left of it. A full set is written again.
    QCoro::Task<> agreeing = switchAutoStart(isEnabled());
    co_await std::move(agreeing);
}

QCoro::Task<> LaunchAtStartup::switchAutoStart(std::optional<bool> value) {
    const bool on = value.value_or(!isEnabled());
    QCoro::Task<> switching = on ? enable() : disable();
    co_await std::move(switching);
}

QCoro::Task<> LaunchAtStartup::enable() {
    // The flag changes before the entries, so a failure in turnOn has to correct it from the real
    // state.
    autoStart().add(true);
    try {
        turnOn();
    } catch (...) {
        // The settings page must not show on what failed to turn on.
        autoStart().add(isEnabled());
        // Passed on so that the caller learns of the failure too.
        throw;
    }
    co_return;
}

QCoro::Task<> LaunchAtStartup::disable() {
    autoStart().add(false);
    turnOff();
    co_return;
}

bool LaunchAtStartup::isEnabled() {
    const engine::UserRegistry registry;
    const QVariant command = registry.value(kRunKey, kAppName);
    // The stored command must be the current program path: an entry left by a copy at another path
    // does not count as on.
    return command.isValid() && command.toString() == ProgramFile::path() &&
           launchAtStartupApproved(registry.value(kApprovedKey, kAppName)) &&
           QFileInfo(autostartEntryPath()).isFile();
}

QString LaunchAtStartup::autostartEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/tavok.desktop");
}

void LaunchAtStartup::turnOn() {
    engine::UserRegistry registry;
    const QString program = ProgramFile::path();
    launchAtStartupCheck(registry.setValue(kRunKey, kAppName, program),
                         QStringLiteral("write the Run entry"));
    // Twelve bytes, zero but for the first. This replaces an approval the user had cleared, which
    // would otherwise keep isEnabled false.
    QByteArray approval(12, '\0');
    approval[0] = 2;
    launchAtStartupCheck(registry.setValue(kApprovedKey, kAppName, approval),
                         QStringLiteral("write the start-up approval"));
    DesktopEntry::write(autostartEntryPath(), {{"Type", "Application"},
                                               {"Name", "Tavok Quilm"},
                                               {"Exec", DesktopEntry::execValue(program)},
                                               {"X-GNOME-Autostart-enabled", "true"}});
}

void LaunchAtStartup::turnOff() {
    engine::UserRegistry registry;
    // Values that are not there are left alone: a first start writes nothing.
    if (registry.value(kRunKey, kAppName).isValid())
        launchAtStartupCheck(registry.remove(kRunKey, kAppName), QStringLiteral("remove the Run entry"));
    if (registry.value(kApprovedKey, kAppName).isValid())
        launchAtStartupCheck(registry.remove(kApprovedKey, kAppName),
                             QStringLiteral("remove the start-up approval"));
    DesktopEntry::remove(autostartEntryPath());
}
