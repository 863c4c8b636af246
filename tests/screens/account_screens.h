#pragma once

#include "tests/screens/screen_catalog.h"

// The signed-in owner's profile, in both of its modes, with the account's
// deletion over it, and the change-password page.
ScreenEntry profileScreen();
ScreenEntry changePasswordScreen();
