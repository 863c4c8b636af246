#pragma once

#include "tests/screens/screen_catalog.h"

// The account cards: sign-in (the form for a signed-out user, and the card
// asking to sign out first), sign-up, the forgotten password before and
// after its mail went, and the reset page.
ScreenEntry signInScreen();
ScreenEntry signUpScreen();
ScreenEntry forgotPasswordScreen();
ScreenEntry resetPasswordScreen();
