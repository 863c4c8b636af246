#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "engine/async/persisted_value.h"

// Start at log-on for the current user: the registry's Run entry (with its
// approval, which the system's start-up list clears when the user turns the
// entry off) and the desktop's autostart entry, and the persisted flag the
// settings page shows, kept in step with them.
class LaunchAtStartup {
public:
    static constexpr const char* kAppName = "tavok";
    static constexpr const char* kRunKey = R"(Software\Microsoft\Windows\CurrentVersion\Run)";
    static constexpr const char* kApprovedKey =
        R"(Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run)";

    // Whether start at log-on is on; stored under "autoStart".
    static engine::PersistedValue<bool>& autoStart();

    // Makes the flag and the entries agree with the real state at start.
    static QCoro::Task<> init();
    // Without a value, the opposite of the real state.
    static QCoro::Task<> switchAutoStart(std::optional<bool> value = std::nullopt);
    static QCoro::Task<> enable();
    static QCoro::Task<> disable();
    static bool autoStartStatus() { return autoStart().value(); }

    // Whether the program, at its current path, starts at log-on.
    static bool isEnabled();
    // The desktop's autostart entry of the program.
    static QString autostartEntryPath();

private:
    static void turnOn();
    static void turnOff();
};
