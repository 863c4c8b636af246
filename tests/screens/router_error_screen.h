#pragma once

#include "tests/screens/screen_catalog.h"

// The router's page for a location it cannot open.
ScreenEntry routerErrorScreen();
