#pragma once

#include "tests/screens/screen_catalog.h"

// The duration picker as the product editor opens it on a product's expiry
// duration.
ScreenEntry durationPickerScreen();
