#pragma once

#include "tests/screens/screen_catalog.h"

// The map widget on tiles seeded into the app's tile cache (no network): a
// marker standing on its point and the tile service's credit; and a map
// whose tile server cannot be reached, showing its message over the grey.
ScreenEntry mapViewScreen();
