#pragma once

#include "tests/screens/screen_catalog.h"

// The settings page, the language page (as a page and as the desktop's
// sheet), the help page, the about page up to date and with an update offered, and the
// forced-update page while it looks up and once it knows both versions.
ScreenEntry settingsScreen();
ScreenEntry changeLanguageScreen();
ScreenEntry helpScreen();
ScreenEntry aboutUsScreen();
ScreenEntry mustUpdateScreen();
