#pragma once

#include "tests/screens/screen_catalog.h"

// The request page in the home shell: waiting for its request, then a
// request in each status with its client and product (delivering with a
// delivery place, done with reminders sent), one scrolled until the app bar
// has folded, and one with its QR code open.
ScreenEntry orderPageScreen();
