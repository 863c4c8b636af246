#pragma once

#include "tests/screens/screen_catalog.h"

// The product picker as a request would show it: closed with a chosen
// product of a long name, open on the store's products, and a search that
// finds nothing.
ScreenEntry productPickerScreen();
