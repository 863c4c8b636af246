#pragma once

#include "tests/screens/screen_catalog.h"

// The page forms over a page: a dialog and the bottom sheet.
ScreenEntry pageFormsScreen();
