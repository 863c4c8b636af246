#pragma once

#include "tests/screens/screen_catalog.h"

// The request editor in the home shell: a stored request with a delivery
// price and a discount, a new request with nothing chosen (also with the
// client's or the product's list open), a renewal, and a request whose
// rules refused its save.
ScreenEntry editRequestScreen();
