#pragma once

#include "tests/screens/screen_catalog.h"

// The request board in the home shell over the screen store's requests: its
// first tab, the done tab with cards chosen, and the filter card open.
ScreenEntry ordersBoardScreen();
