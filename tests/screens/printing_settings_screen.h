#pragma once

#include "tests/screens/screen_catalog.h"

// The printing settings page on a first run (no printer yet), with a
// system-default printer selected, and with each of its two sheets open.
ScreenEntry printingSettingsScreen();
