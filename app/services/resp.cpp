/*
 * Supplies the dark-mode flag and its seed, which comes from a replaceable probe or else from the
 * application's palette.
 */
#include "services/resp.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

bool paletteIsDark() {
    // Without a GUI application there is no palette to ask, and the answer is light.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    // Lightness runs from 0 to 255, so 127 is dark and 128 is light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

std::function<bool()>& systemProbe() {
    static std::function<bool()> probe;
    return probe;
}

}  // namespace

engine::PersistedValue<bool>& Resp::isDark() {
    // Seeded once: a probe set later no longer changes this flag.
    static engine::PersistedValue<bool> value = makeIsDark();
    return value;
}

engine::PersistedValue<bool> Resp::makeIsDark() {
    return {kDarkModeKey, systemPrefersDark()};
}

bool Resp::systemPrefersDark() {
    const auto& probe = systemProbe();
    return probe ? probe() : paletteIsDark();
}

void Resp::setSystemPrefersDark(std::function<bool()> probe) {
    systemProbe() = std::move(probe);
}
