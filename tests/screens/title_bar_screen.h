#pragma once

#include "tests/screens/screen_catalog.h"

// The frameless window's own title bar along the top of an empty page, as
// the app's overlay places it: the app's name, then the minimise, maximise
// and close buttons at the end edge.
ScreenEntry titleBarScreen();
