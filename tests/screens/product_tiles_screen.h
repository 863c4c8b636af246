#pragma once

#include "tests/screens/screen_catalog.h"

// The fixture's products as product cards: one selected, small and large
// photo boxes, every expiry stage.
ScreenEntry productTilesScreen();
