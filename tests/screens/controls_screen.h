#pragma once

#include "tests/screens/screen_catalog.h"

// A panel of the app's themed standard controls as its screens use them:
// a card, a title, labelled fields (one in error), solid, outlined and text
// buttons, a check box, radio buttons and tabs, with texts of the
// translation files, so each language and theme shows on every control.
ScreenEntry controlsScreen();
