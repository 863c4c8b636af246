#pragma once

#include "tests/screens/screen_catalog.h"

// The home shell's controls on their own: the tab bar with the first tab
// selected and the scan button docked in its notch on a narrow window, the
// floating scan button at the bottom start corner on the desktop; and the
// shell around the statistics page scrolled to its end.
ScreenEntry homeShellScreen();
