#pragma once

#include "tests/screens/screen_catalog.h"

// The product editor in the home shell: a stored product with long names,
// flavors, photos, lots, offers and many sale tiers (also scrolled to its
// end); a new product whose rules refused an empty name.
ScreenEntry editProductScreen();
