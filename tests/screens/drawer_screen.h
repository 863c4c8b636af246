#pragma once

#include "tests/screens/screen_catalog.h"

// The drawer around a plain page: expanded, collapsed, and as the page's
// slide-in drawer.
ScreenEntry drawerScreen();
