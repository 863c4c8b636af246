#pragma once

#include "tests/screens/screen_catalog.h"

// The products page in the home shell, with the add pane beside it on the
// desktop: long Arabic and French names, many tiers and every expiry stage;
// a search text set; a search that finds nothing.
ScreenEntry storageScreen();
