#pragma once

#include "tests/screens/screen_catalog.h"

// The client editor in the home shell: a stored client with long names, an
// address, a car, a capacity and legal information (also scrolled to its
// end); a new client whose
// rules refused an empty form.
ScreenEntry editClientScreen();
