/*
 * Reads one registry value on each call and stores the outcome as a dynamic property on the
 * window: 0 gives true, any other number false.
 */
#include "host/system_theme.h"

#include <QWidget>

#include "engine/user_registry.h"

namespace host {

void applySystemTheme(QWidget* window) {
    if (!window) return;
    const QVariant value = engine::UserRegistry().value(kPersonalizeKey, kAppsUseLightThemeValue);
    bool isNumber = false;
    const uint appsUseLightTheme = value.toUInt(&isNumber);
    if (!value.isValid() || !isNumber) return;
    window->setProperty(kDarkFrameProperty, appsUseLightTheme == 0);
}

}  // namespace host
