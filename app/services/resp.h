#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "engine/async/persisted_value.h"
#include "engine/local_settings.h"

// The dark-mode flag, kept in the local settings, and typed reads of those settings.
class Resp {
public:
    static constexpr const char* kDarkModeKey = "darkMode";

    // Seeded from the system's brightness at first use; a different stored
    // choice replaces the seed on the next loop turn.
    static engine::PersistedValue<bool>& isDark();
    static bool dark() { return isDark().value(); }

    // A new flag on the local settings, seeded from the system now. isDark()
    // is the one the program shares; tests use this to model a later run.
    static engine::PersistedValue<bool> makeIsDark();

    // Whether the desktop asks for dark colours: the window colour of the
    // palette the platform gave the application, so ask before the theme
    // installs its own.
    static bool systemPrefersDark();
    // Replaces the desktop's answer (tests); an empty function restores it.
    static void setSystemPrefersDark(std::function<bool()> probe);

    // The value stored under the key, read as a T, or nothing when none is
    // stored or the stored form is not a T. Throws engine::SettingsError when
    // the settings cannot be read.
    template <class T>
    static std::optional<T> firstValueFromSharedPreferences(const QString& key) {
        const QVariant stored = engine::LocalSettings::instance().value(key);
        if (!stored.isValid()) return std::nullopt;
        return engine::detail::readStored<T>(stored);
    }
};
