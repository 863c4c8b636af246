#pragma once

#include "tests/screens/screen_catalog.h"

// The shared decorations: a progress border, a turning segment border (held
// still for the picture), the dashed tile that adds a photo, the app's logo
// at two sizes, the emoji icons and a search field half revealed.
ScreenEntry bordersScreen();
